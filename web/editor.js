// The editor of input.txt: line numbers, undo, search, and what the run tells
// of the text drawn in it: its tokens coloured, its error marked, a statement
// highlighted.
import {Annotation, Decoration, deleteCharBackwardStrict, drawSelection, EditorState, EditorView, highlightSpecialChars, history, historyKeymap, insertNewline, keymap, lineNumbers, search, searchKeymap, standardKeymap, StateEffect, StateField, ViewPlugin, WidgetType,} from './codemirror.js';

// Keys put in the text exactly what they say: Enter a line feed and nothing
// more, Backspace takes one character, never an indentation's worth.
const plainKeys = [
  {key: 'Enter', run: insertNewline, shift: insertNewline},
  {key: 'Backspace', run: deleteCharBackwardStrict, shift: deleteCharBackwardStrict},
];

// Text put in by the page (a file, a link, the example) rather than typed.
const given = Annotation.define();

// ---- The error ----------------------------------------------------------------

const setError = StateEffect.define();

class Message extends WidgetType {
  constructor(text) {
    super();
    this.text = text;
  }
  eq(other) { return other.text === this.text; }
  toDOM() {
    const s = document.createElement('span');
    s.className = 'cm-error-text';
    s.textContent = `  ◀ ${this.text}`;
    return s;
  }
}

// The error's place and message, moved along with the text until the next
// run says where it is; its decorations are drawn for the visible lines only.
const errorField = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    for (const e of tr.effects)
      if (e.is(setError)) return e.value ? errorMarks(tr.state, e.value) : Decoration.none;
    return marks.map(tr.changes);
  },
  provide: (f) => EditorView.decorations.from(f),
});

// Where the character at `at` ends, a pair of surrogates taken whole; at is
// before `to`, the end of its line.
function charEnd(doc, at, to) {
  const cp = doc.sliceString(at, Math.min(at + 2, to)).codePointAt(0);
  return at + (cp > 0xffff ? 2 : 1);
}

function errorMarks(state, {at, message}) {
  const line = state.doc.lineAt(at);
  const marks = [Decoration.line({class: 'cm-error-line'}).range(line.from)];
  // The program places an error on a character; a place at the line's end
  // has the line's marks alone.
  if (at < line.to)
    marks.push(Decoration.mark({class: 'cm-error-mark'}).range(at, charEnd(state.doc, at, line.to)));
  marks.push(Decoration.widget({widget: new Message(message), side: 2}).range(line.to));
  return Decoration.set(marks, true);
}

// ---- Colours ------------------------------------------------------------------

// What colours the text: marks(from, to) gives [from, to, class] for each
// piece of the text between from and to that has a colour; null for none.
const setColours = StateEffect.define();

// The source of the colours, and whether the text has changed since.
const coloursField = StateField.define({
  create: () => ({marks: null, stale: false}),
  update(value, tr) {
    for (const e of tr.effects)
      if (e.is(setColours)) return {marks: e.value, stale: false};
    return tr.docChanged && !value.stale ? {...value, stale: true} : value;
  },
});

const markOf = new Map();
function colourMark(cls) {
  if (!markOf.has(cls)) markOf.set(cls, Decoration.mark({class: cls}));
  return markOf.get(cls);
}

// The colours of the visible lines only, asked for again as they scroll
// into view. Once the text is edited they move along with it, and what
// scrolls into view stays plain until the next colours come.
const colours = ViewPlugin.fromClass(
    class {
      constructor(view) { this.decorations = this.build(view); }
      update(u) {
        if (u.transactions.some((t) => t.effects.some((e) => e.is(setColours))))
          this.decorations = this.build(u.view);
        else if (u.docChanged)
          this.decorations = this.decorations.map(u.changes);
        else if (u.viewportChanged && !u.state.field(coloursField).stale)
          this.decorations = this.build(u.view);
      }
      build(view) {
        const {marks, stale} = view.state.field(coloursField);
        if (!marks || stale) return Decoration.none;
        const all = view.visibleRanges.flatMap(({from, to}) => marks(from, to));
        return Decoration.set(all.map(([from, to, cls]) => colourMark(cls).range(from, to)), true);
      }
    },
    {decorations: (v) => v.decorations},
);

// ---- The statement --------------------------------------------------------------

const setStatement = StateEffect.define();
const statementMark = Decoration.mark({class: 'cm-statement'});

const statementField = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    for (const e of tr.effects)
      if (e.is(setStatement))
        return e.value ? Decoration.set([statementMark.range(e.value.from, e.value.to)]) : Decoration.none;
    return marks.map(tr.changes);
  },
  provide: (f) => EditorView.decorations.from(f),
});

// A place scrolled into view within the editor alone: the page around it
// stays where the reader has it. Its line is put a third down the editor
// when it lies outside.
let inside = null;
const scrollInside = EditorView.scrollHandler.of((view, range) => {
  if (inside !== range.head) return false;
  inside = null;
  const line = view.lineBlockAt(range.head);
  const s = view.scrollDOM;
  if (line.top < s.scrollTop || line.bottom > s.scrollTop + s.clientHeight)
    s.scrollTop = line.top - s.clientHeight / 3;
  return true;
});

// ---- The editor -----------------------------------------------------------------

const decoder = new TextDecoder('utf-8');

// Builds the editor in `parent`. Its text area is element #input, whose
// `value` is the whole text. edited() is called after every change that a
// person made, placed(at) when the cursor is put at text offset at without a
// change of the text.
export function createEditor(parent, edited, placed) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      extensions: [
        // Every character is kept as it is, CR too: only a line feed ends a line.
        EditorState.lineSeparator.of('\n'),
        lineNumbers(),
        EditorView.lineWrapping,
        highlightSpecialChars(),
        history(),
        drawSelection(),
        search({top: true}),
        errorField,
        coloursField,
        colours,
        statementField,
        scrollInside,
        keymap.of([...plainKeys, ...standardKeymap, ...historyKeymap, ...searchKeymap]),
        // A Tab stop of its own, as the scroller around it must have one.
        EditorView.contentAttributes.of({
          id: 'input',
          tabindex: '0',
          'aria-labelledby': 'input-title',
          'aria-describedby': 'source status',
        }),
        EditorView.updateListener.of((u) => {
          if (u.transactions.some((t) => t.annotation(given))) return;
          if (u.docChanged)
            edited();
          else if (u.selectionSet)
            placed(u.state.selection.main.head);
        }),
      ],
    }),
  });
  Object.defineProperty(view.contentDOM, 'value', {
    get: () => view.state.doc.toString(),
    // As if typed: the whole text replaced.
    set: (text) => view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: String(text)}}),
  });

  return {
    view,
    text: () => view.state.doc.toString(),
    length: () => view.state.doc.length,
    // Shows the text that bytes decode to, put in by the page.
    show(bytes) {
      view.dispatch({
        changes: {from: 0, to: view.state.doc.length, insert: decoder.decode(bytes)},
        selection: {anchor: 0},
        annotations: given.of(true),
        scrollIntoView: true,
      });
    },
    // Where the cursor is.
    cursor: () => view.state.selection.main.head,
    // Draws in the text what a run tells of it, in one update: `error`, its
    // place `at` in the text and its message; `colours`, marks(from, to) (see
    // setColours); `statement`, the text from `from` to `to` highlighted,
    // scrolled into view when `scroll` is true. Each null for none; a part
    // left out stays as it is.
    draw({error, colours, statement, scroll}) {
      const effects = [];
      if (error !== undefined) effects.push(setError.of(error));
      if (colours !== undefined) effects.push(setColours.of(colours));
      if (statement !== undefined) effects.push(setStatement.of(statement));
      if (statement && scroll) {
        inside = statement.from;
        effects.push(EditorView.scrollIntoView(statement.from));
      }
      view.dispatch({effects});
    },
    // Selects the character at text offset `at` and puts the focus there.
    goTo(at) {
      const line = view.state.doc.lineAt(at);
      const head = at < line.to ? charEnd(view.state.doc, at, line.to) : at;
      view.dispatch({selection: {anchor: at, head}, scrollIntoView: true});
      view.focus();
    },
  };
}

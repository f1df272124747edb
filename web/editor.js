// The editor of input.txt: line numbers, undo, search, and the run's error marked in the text.
import {Annotation, Decoration, deleteCharBackwardStrict, drawSelection, EditorState, EditorView, highlightSpecialChars, history, historyKeymap, insertNewline, keymap, lineNumbers, search, searchKeymap, standardKeymap, StateEffect, StateField, WidgetType,} from './codemirror.js';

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

// ---- Bytes and places -----------------------------------------------------------

const decoder = new TextDecoder('utf-8');

// Where byte `offset` of the input lies in the editor's text, which is the
// bytes decoded as UTF-8: the length of what the bytes before it decode to,
// a character cut short at the end left out (the place of a byte inside a
// character is that character's). The decoder is the one that made the text,
// so the two agree on every byte, stray ones too.
export function textOffset(bytes, offset) {
  const upTo = Math.max(0, Math.min(offset, bytes.length));
  return new TextDecoder('utf-8').decode(bytes.subarray(0, upTo), {stream: true}).length;
}

// The byte offset of the program's line and column: lines counted by line
// feeds and columns in bytes, from 1.
export function byteOffset(bytes, line, column) {
  let i = 0;
  for (let l = 1; l < line; ++l) {
    const lf = bytes.indexOf(10, i);
    if (lf < 0) return bytes.length;
    i = lf + 1;
  }
  return Math.min(i + column - 1, bytes.length);
}

// ---- The editor -----------------------------------------------------------------

// Builds the editor in `parent`. Its text area is element #input, whose
// `value` is the whole text. edited() is called after every change that a
// person made.
export function createEditor(parent, edited) {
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
        keymap.of([...plainKeys, ...standardKeymap, ...historyKeymap, ...searchKeymap]),
        // A Tab stop of its own, as the scroller around it must have one.
        EditorView.contentAttributes.of({
          id: 'input',
          tabindex: '0',
          'aria-labelledby': 'input-title',
          'aria-describedby': 'source status',
        }),
        EditorView.updateListener.of((u) => {
          if (u.docChanged && !u.transactions.some((t) => t.annotation(given))) edited();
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
    // Shows the text that bytes decode to, put in by the page.
    show(bytes) {
      view.dispatch({
        changes: {from: 0, to: view.state.doc.length, insert: decoder.decode(bytes)},
        selection: {anchor: 0},
        annotations: given.of(true),
        scrollIntoView: true,
      });
    },
    // Marks the error at byte `offset` of bytes, the text's bytes; null for none.
    mark(bytes, offset, message) {
      const at = offset === null ? null : {at: textOffset(bytes, offset), message};
      view.dispatch({effects: setError.of(at)});
    },
    // Selects the character at byte `offset` and puts the focus there.
    goTo(bytes, offset) {
      const at = textOffset(bytes, offset);
      const line = view.state.doc.lineAt(at);
      const head = at < line.to ? charEnd(view.state.doc, at, line.to) : at;
      view.dispatch({selection: {anchor: at, head}, scrollIntoView: true});
      view.focus();
    },
  };
}

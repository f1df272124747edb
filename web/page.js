// The page: an editor for input.txt, the run's output, and the record image.
import {createEditor} from './editor.js';
import {lastAtMost, places} from './places.js';
import {run} from './runner.js';

const $ = (id) => document.getElementById(id);
const statusLine = $('status');
const sourceNote = $('source');
const addressNote = $('address');
const map = $('map');
const selection = $('selection');
const storedBy = $('stored-by');
const statementText = $('statement');
const storedMore = $('stored-more');
const share = $('share');

const encoder = new TextEncoder();
// What the terminal would show: never throws, keeps CR, marks a stray byte.
const decoder = new TextDecoder('utf-8');
const typedNote = sourceNote.textContent;
const followNote = addressNote.textContent;
// Longer inputs make a link that not every browser takes.
const linkLimit = 65536;
const debounceMs = 120;

// The bytes the editor's text stands for until it is edited: those of an
// opened file, a link or the example. null once typed: then the text's UTF-8.
let given = null;
let shown = null;   // the last run, as shown, with the bytes it ran and their places
let chosen = null;  // {byte: offset} | {leaf: index} | {row: idx}
// Which names the statement shown: "image", what is selected there, or
// "editor", the place of the cursor; null before either.
let lead = null;
let runs = 0;
let edits = 0;  // every change of the input counts one
let timer = 0;

const editor = createEditor(
    $('editor'),
    () => {
      if (given) {
        given = null;
        sourceNote.textContent = typedNote;
      }
      schedule(debounceMs);
    },
    () => {
      lead = 'editor';
      tell(false);
    });

function bytesNow() { return given ?? encoder.encode(editor.text()); }

function hex(b) { return b.toString(16).toUpperCase().padStart(2, '0'); }

function el(tag, attrs = {}, ...kids) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k === 'class')
      e.className = v;
    else if (k === 'text')
      e.textContent = v;
    else
      e.setAttribute(k, v);
  }
  e.append(...kids);
  return e;
}

// ---- Input ----------------------------------------------------------------

function give(bytes, what) {
  given = bytes;
  editor.show(bytes);
  sourceNote.textContent = `Running ${what} as its exact ${
      bytes.length} bytes until you edit it; the editor shows them as UTF-8 text.`;
  schedule(0);
}

function unopened(e) { trouble(`The file could not be read: ${e.message}`); }

async function openFile(file) {
  if (file) give(new Uint8Array(await file.arrayBuffer()), file.name);
}

$('open').addEventListener('change', (e) => {
  openFile(e.target.files[0]).catch(unopened);
  e.target.value = '';
});

const box = $('editor');
box.addEventListener('dragover', (e) => {
  e.preventDefault();
  box.classList.add('dropping');
});
box.addEventListener('dragleave', () => box.classList.remove('dropping'));
// A file dropped is caught before the editor's own drop, which would insert
// its text.
box.addEventListener(
    'drop',
    (e) => {
      box.classList.remove('dropping');
      // Text dragged within the editor is the editor's to move.
      if (e.dataTransfer.files.length === 0) return;
      e.preventDefault();
      e.stopPropagation();
      openFile(e.dataTransfer.files[0]).catch(unopened);
    },
    true,
);

$('save').addEventListener('click', () => {
  const url = URL.createObjectURL(new Blob([bytesNow()], {type: 'application/octet-stream'}));
  const a = el('a', {href: url, download: 'input.txt'});
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
});

// ---- The address ------------------------------------------------------------

function toLink(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The input that the address carries: its bytes, "unreadable", or null for
// an address that carries none.
function linked() {
  if (!location.hash.startsWith('#input=')) return null;
  const m = /^#input=([A-Za-z0-9_-]*)$/.exec(location.hash);
  if (!m) return 'unreadable';
  try {
    const s = atob(m[1].replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(s, (c) => c.charCodeAt(0));
  } catch {
    return 'unreadable';
  }
}

function same(a, b) { return a.length === b.length && a.every((x, i) => x === b[i]); }

const unreadable = 'The address\'s input cannot be read (it is cut short or altered)';

window.addEventListener('hashchange', () => {
  const bytes = linked();
  if (bytes === 'unreadable') {
    follow(bytesNow());
    addressNote.textContent = `${unreadable}, so the input stays as it was.`;
  } else if (bytes && !same(bytes, bytesNow())) {
    give(bytes, 'the address\'s input');
  }
});

// The address, and the link to share, carry the input that was run, when it
// is short enough for a link.
function follow(bytes) {
  const base = location.pathname + location.search;
  if (bytes.length > linkLimit) {
    if (location.hash) history.replaceState(null, '', base);
    share.removeAttribute('href');
    share.textContent = 'Too long for a link';
    share.title = `A link carries at most ${linkLimit} bytes.`;
    addressNote.textContent = `The address holds no input: this one's ${
        bytes.length} bytes are more than the ${linkLimit} that a link carries. Save it as a file instead.`;
    return;
  }
  const link = `#input=${toLink(bytes)}`;
  if (location.hash !== link) history.replaceState(null, '', base + link);
  share.href = link;
  share.textContent = 'Link to this input';
  share.title = 'The input travels in the link itself, after the #; nothing is sent anywhere.';
  addressNote.textContent = followNote;
}

// ---- Running --------------------------------------------------------------

// body[data-busy] is there from an edit until its run is shown.
function schedule(ms) {
  edits += 1;
  document.body.dataset.busy = '1';
  clearTimeout(timer);
  timer = setTimeout(() => {
    timer = 0;
    start();
  }, ms);
}

async function start() {
  const seen = edits;
  const bytes = bytesNow();
  const t0 = performance.now();
  let r;
  try {
    r = await run(bytes);
  } catch (e) {
    trouble(`The page could not run the program: ${e.message}`);
    return;
  }
  // A run of an input edited since is of no use: the run of the edit follows.
  if (r === null || seen !== edits) return;
  show(r, bytes, seen);
  runs += 1;
  document.body.dataset.runs = String(runs);
  performance.measure('run', {start: t0, end: performance.now()});
  if (runs === 1) performance.mark('first-run');
  if (!timer) delete document.body.dataset.busy;
}

function trouble(what) {
  statusLine.className = 'status broken';
  statusLine.textContent = what;
  if (!timer) delete document.body.dataset.busy;
}

// ---- Showing a run ----------------------------------------------------------

// edits: the count of edits that the run's input has seen.
function show(r, bytes, seen) {
  const at = places(bytes, editor.length());
  shown = {...r, bytes, places: at, edits: seen, owner: owners(r)};
  const err = decoder.decode(r.err);
  $('stdout').textContent = decoder.decode(r.out);
  $('stderr').textContent = err;
  const e = r.error;
  const place = e && e.offset !== null ? at.toText(e.offset) : null;
  statusLine.replaceChildren();
  if (r.completed) {
    statusLine.className = 'status done';
    statusLine.append(`✓ Completed: every statement stored, exit status ${r.status}.`);
  } else {
    statusLine.className = 'status failed';
    statusLine.append(`✗ Ended with an error, exit status ${r.status}: `, el('strong', {text: err.trim()}));
    if (place !== null) {
      const go = el('button', {type: 'button', class: 'link'}, `Go to line ${e.line}, column ${e.column}`);
      go.addEventListener('click', () => editor.goTo(place));
      statusLine.append(' ', go);
    }
  }
  drawMap(shown);
  drawLeaves(r);
  drawLayout(r);
  follow(bytes);
  select(null);
  editor.draw({
    error: place === null ? null : {at: place, message: e.message},
    colours: colouring(shown),
    statement: story(),
  });
}

// ---- Colours ----------------------------------------------------------------

// The class of a token of kind word w (see run.js), by what the page tells
// apart: names, numbers in each base, literals, comments, and symbols.
function tokenClass(kinds, w) {
  const kind = w & 255;
  if (kind === kinds.comment) return 'tk-comment';
  if (kind === kinds.name) return 'tk-name';
  if (kind === kinds.literal) return 'tk-literal';
  if (kind === kinds.number) return `tk-number tk-base${w >> 8}`;
  return 'tk-symbol';
}

// The colours of a run's tokens in a piece of its text: each token that lies
// there, found by its bytes, in the editor's places.
function colouring(r) {
  const {tokens, kinds, places: at} = r;
  const n = tokens.length / 3;
  return (from, to) => {
    const first = at.toByte(from);
    const last = at.toByte(to);
    const marks = [];
    // The first token that ends after the piece begins.
    for (let i = lastAtMost(n, (k) => tokens[3 * k + 2], first) + 1; i < n && tokens[3 * i + 1] < last; ++i)
      marks.push(
          [at.toText(tokens[3 * i + 1]), at.toText(tokens[3 * i + 2]), tokenClass(kinds, tokens[3 * i])]);
    return marks;
  };
}

// ---- The image --------------------------------------------------------------

function value(image, leaf) {
  let v = 0n;
  for (let k = leaf.len; k-- > 0;) v = v * 256n + BigInt(image[leaf.ofs + k]);
  return v;
}

// The index of the leaf each byte belongs to; -1 for none.
function owners(r) {
  const owner = new Int32Array(r.image.length).fill(-1);
  r.leaves.forEach((l, i) => {
    for (let k = 0; k < l.len; ++k)
      if (l.ofs + k < owner.length) owner[l.ofs + k] = i;
  });
  return owner;
}

// Each leaf's descriptor has a colour of its own, given in the order the
// descriptors first hold a byte.
function hue(r, idx) {
  const ids = [...new Set(r.leaves.map((l) => l.idx))];
  return `h${ids.indexOf(idx) % 6}`;
}

function drawMap(r) {
  const owner = r.owner;
  $('image-title').textContent = `Record image, ${r.image.length} bytes`;
  map.replaceChildren();
  let group = null;
  const elementOf = new Map();
  for (let o = 0; o < r.image.length; ++o) {
    const i = owner[o];
    if (!group || group.leaf !== i) {
      const leaf = r.leaves[i];
      const n = (elementOf.get(leaf?.idx) ?? -1) + 1;
      if (leaf) elementOf.set(leaf.idx, n);
      const label = leaf ?
          el('button',
             {type: 'button', class: 'label', tabindex: '-1', 'data-leaf': String(i), text: leaf.path}) :
          el('span', {class: 'label-none', text: 'no leaf'});
      const cells = el('div', {class: 'cells'});
      const node =
          el('div', {class: `leaf ${leaf ? hue(r, leaf.idx) : 'none'}${n % 2 ? ' odd' : ''}`}, label, cells);
      if (leaf) {
        node.dataset.leaf = String(i);
        label.addEventListener('click', () => pick({leaf: i}, null));
        node.append(el('span', {class: 'value', text: `= ${value(r.image, leaf)}`}));
      }
      group = {leaf: i, cells};
      map.append(node);
    }
    const cell = el('span', {class: 'cell'}, el('span', {class: 'ofs', text: String(o)}));
    const by = r.last[o] >= 0 ? storeOf(r, r.last[o]) : null;
    const b = el('span', {
      class: 'byte',
      'data-offset': String(o),
      'data-stored': r.stored[o] ? '1' : '0',
      ...(by ? {'data-stored-by': `${by.line}:${by.column}`} : {}),
      tabindex: '-1',
      role: 'button',
      'aria-label': `byte ${o}: ${hex(r.image[o])}, ${by ? `stored by line ${by.line}` : 'left zero'}`,
      text: hex(r.image[o]),
    });
    b.addEventListener('click', () => pick({byte: o}, null));
    cell.append(b);
    group.cells.append(cell);
  }
}

function drawLeaves(r) {
  const body = $('leaves').tBodies[0];
  body.replaceChildren(
      ...r.leaves.map((l, i) => {
        const stored = r.stored.subarray(l.ofs, l.ofs + l.len).some((s) => s);
        const tr = el(
            'tr',
            {'data-leaf': String(i), 'data-stored': stored ? '1' : '0', tabindex: '-1'},
            el('td', {class: 'path'}, el('span', {class: `swatch ${hue(r, l.idx)}`}), l.path),
            el('td', {text: String(l.ofs)}),
            el('td', {text: String(l.len)}),
            el('td', {text: String(value(r.image, l))}),
        );
        tr.addEventListener('click', () => pick({leaf: i}, null));
        return tr;
      }),
  );
}

function drawLayout(r) {
  const body = $('layout').tBodies[0];
  body.replaceChildren(
      ...r.rows.map((d) => {
        const name = el('td', {class: 'name'}, `'${d.str}'`);
        name.style.setProperty('padding-left', `${0.4 + 1.1 * d.depth}em`);
        const tr = el(
            'tr',
            {'data-idx': String(d.idx), tabindex: '-1'},
            el('td', {text: String(d.idx)}),
            name,
            ...[d.ofs, d.len, d.dim, d.fst, d.nxt].map((x) => el('td', {text: String(x)})),
        );
        tr.addEventListener('click', () => pick({row: d.idx}, null));
        return tr;
      }),
  );
}

// ---- Selection --------------------------------------------------------------

// The descriptors from idx down: the row and every row after it that lies deeper.
function subtree(r, idx) {
  const k = r.rows.findIndex((d) => d.idx === idx);
  const set = new Set();
  if (k < 0) return set;
  set.add(idx);
  for (let j = k + 1; j < r.rows.length && r.rows[j].depth > r.rows[k].depth; ++j) set.add(r.rows[j].idx);
  return set;
}

function range(l) { return l.len === 1 ? `byte ${l.ofs}` : `bytes ${l.ofs} to ${l.ofs + l.len - 1}`; }

function leafText(r, l) {
  const bytes = Array.from(r.image.subarray(l.ofs, l.ofs + l.len), hex).join(' ');
  const stored = r.stored.subarray(l.ofs, l.ofs + l.len);
  const which = stored.every((s) => s) ? 'all stored by the input' :
      stored.some((s) => s)            ? 'some stored by the input' :
                                         'all left zero';
  return `${l.path} covers ${range(l)} (${bytes}, ${which}): ${value(r.image, l)}, read little-endian.`;
}

// What a selection covers: its leaves (indices into r.leaves), the byte
// itself (-1 for none), the layout's rows (descriptor numbers), and its words.
function covered(r, what) {
  const owner = r.owner;
  if (what && 'byte' in what && what.byte < r.image.length) {
    const i = owner[what.byte];
    const l = r.leaves[i];
    const b = r.image[what.byte];
    const said = `Byte ${what.byte} holds ${hex(b)}, decimal ${b}, ${
        r.stored[what.byte] ? 'stored by the input' : 'left zero'}. `;
    return {
      leaves: new Set(l ? [i] : []),
      byte: what.byte,
      rows: new Set(l ? [l.idx] : []),
      text: said + (l ? `Its leaf ${leafText(r, l)}` : 'It belongs to no leaf.'),
    };
  }
  if (what && 'leaf' in what && r.leaves[what.leaf]) {
    const l = r.leaves[what.leaf];
    return {leaves: new Set([what.leaf]), byte: -1, rows: new Set([l.idx]), text: leafText(r, l)};
  }
  const d = what && 'row' in what ? r.rows.find((x) => x.idx === what.row) : undefined;
  if (d) {
    const rows = subtree(r, d.idx);
    const leaves = new Set(r.leaves.flatMap((l, i) => (rows.has(l.idx) ? [i] : [])));
    const n = leaves.size;
    const dim = d.dim ? `${d.dim} elements` : 'no array';
    const text = `Descriptor ${d.idx}, '${d.str}': offset ${d.ofs}, length ${d.len}, ${dim}; ${n} leaf path${
        n === 1 ? '' : 's'}.`;
    return {leaves, byte: -1, rows, text};
  }
  return {leaves: new Set(), byte: -1, rows: new Set(), text: 'Select a byte or a leaf.'};
}

// Selects what in the image or a table: it is shown and said, and so is the
// statement that stored it. focus: the list whose selected item takes the
// keyboard focus ("byte", "label", "leaf" or "row"), or null: the focus stays
// where it is.
function pick(what, focus) {
  chosen = what;
  lead = 'image';
  select(focus);
  tell(true);
}

// Shows what is selected in the map and both tables, and says what it is.
function select(focus) {
  const r = shown;
  if (!r) return;
  const c = covered(r, chosen);
  const owner = r.owner;
  selection.textContent = c.text;
  for (const b of map.querySelectorAll('.byte')) {
    const o = Number(b.dataset.offset);
    b.classList.toggle('on', c.leaves.has(owner[o]));
    b.classList.toggle('focus', o === c.byte);
    b.setAttribute('aria-pressed', String(o === c.byte));
  }
  for (const g of map.querySelectorAll('.leaf'))
    g.classList.toggle('on', c.leaves.has(Number(g.dataset.leaf)));
  const leafRows = $('leaves').tBodies[0];
  for (const tr of leafRows.rows) tr.classList.toggle('on', c.leaves.has(Number(tr.dataset.leaf)));
  const layoutRows = $('layout').tBodies[0];
  for (const tr of layoutRows.rows) tr.classList.toggle('on', c.rows.has(Number(tr.dataset.idx)));
  // Each list's Tab stop is its selected item, or else its first.
  const leaf = c.leaves.size > 0 ? Math.min(...c.leaves) : 0;
  const row = Math.max(0, r.rows.findIndex((d) => c.rows.has(d.idx)));
  const labels = [...map.querySelectorAll('.label')];
  rove(map.querySelectorAll('.byte'), c.byte >= 0 ? c.byte : r.leaves[leaf]?.ofs ?? 0, focus === 'byte');
  rove(labels, Math.max(0, labels.findIndex((e) => Number(e.dataset.leaf) === leaf)), focus === 'label');
  rove(leafRows.rows, leaf, focus === 'leaf');
  rove(layoutRows.rows, row, focus === 'row');
}

// ---- Statements -------------------------------------------------------------

const storeWords = 10;  // numbers per store (see run.js)
const earliest = 3;     // earlier statements named for a byte, the latest first
const longest = 4096;   // characters of a statement shown; a longer one is cut
const glance = 60;      // characters of a statement named in a list

// Store s of run r: what it wrote where, and its statement's place: line,
// column, and its bytes, from its first token through its closing ";".
function storeOf(r, s) {
  const w = r.stores.subarray(storeWords * s, storeWords * (s + 1));
  return {s, ofs: w[0], len: w[1], num: w[2], line: w[3], column: w[4], from: w[5], to: closed(r, w[9])};
}

// Where the statement whose number ends at byte offset end ends: past the
// token after the number, comments passed over, when that is the ";" that
// closes it, else past the number (the run ended there).
function closed(r, end) {
  const {tokens, kinds} = r;
  const n = tokens.length / 3;
  for (let i = lastAtMost(n, (k) => tokens[3 * k + 1], end - 1) + 1; i < n; ++i) {
    const kind = tokens[3 * i] & 255;
    if (kind !== kinds.comment) return kind === kinds.semicolon ? tokens[3 * i + 2] : end;
  }
  return end;
}

function statementOf(r, st, most) {
  const text = decoder.decode(r.bytes.subarray(st.from, st.to));
  return text.length > most ? `${text.slice(0, most)}…` : text;
}

// "line L: `statement`", in words and a code element.
function named(r, st) { return [`line ${st.line}: `, el('code', {text: statementOf(r, st, glance)})]; }

// Words joined as a list is written: "a", "a and b", "a, b and c".
function words(list) {
  return list.length < 2 ? list.join('') : `${list.slice(0, -1).join(', ')} and ${list.at(-1)}`;
}

// Items joined by ", ", with "and n more" after them when n is not 0. A
// statement in an item ends with its own ";".
function listed(items, n) {
  const all = items.flatMap((x, i) => (i > 0 ? [', ', ...x] : x));
  return n > 0 ? [...all, `, and ${n} more`] : all;
}

// Where the statement's text goes in what is said.
const here = Symbol('the statement');

// What the page says of byte o, and the statement that stored it last.
function byteStory(r, o) {
  const s = r.last[o];
  if (s < 0) return {store: -1, said: [`Byte ${o}: no statement stored it.`], more: []};
  const st = storeOf(r, s);
  const earlier = [];
  for (let p = r.before[r.starts[s] + o - st.ofs]; p >= 0 && earlier.length < earliest;) {
    const e = storeOf(r, p);
    earlier.push(e);
    p = r.before[r.starts[p] + o - e.ofs];
  }
  const more = earlier.length === 0 ?
      [] :
      ['Before that, by ', ...listed(earlier.map((e) => named(r, e)), r.times[o] - 1 - earlier.length), '.'];
  return {store: s, said: [`Byte ${o} stored by line ${st.line}: `, here], more};
}

// What the page says of a leaf's bytes: which statements stored them last,
// and the latest of those.
function leafStory(r, l) {
  const parts = [];
  for (let o = l.ofs; o < l.ofs + l.len && o < r.image.length; ++o) {
    const p = parts[parts.length - 1];
    if (p && p.s === r.last[o])
      p.len += 1;
    else
      parts.push({s: r.last[o], ofs: o, len: 1});
  }
  const latest = Math.max(-1, ...parts.map((p) => p.s));
  if (latest < 0) return {store: -1, said: [`${l.path}: no statement stored its ${range(l)}.`], more: []};
  const st = storeOf(r, latest);
  const several = new Set(parts.map((p) => p.s).filter((s) => s >= 0)).size > 1;
  const by = (p) => [`${range(p)} by `, ...(p.s < 0 ? ['no statement'] : named(r, storeOf(r, p.s)))];
  return {
    store: latest,
    said: [`${l.path} stored by line ${st.line}: `, here, ...(several ? [', the latest of several.'] : [])],
    more: parts.length > 1 ? ['Its bytes, last stored: ', ...listed(parts.map(by), 0), '.'] : [],
  };
}

// What the page says of the statement at byte offset b of the input, and
// the bytes it stored.
function statementStory(r, b) {
  const s = lastAtMost(r.stores.length / storeWords, (k) => r.stores[storeWords * k + 5], b);
  const st = s >= 0 ? storeOf(r, s) : null;
  if (!st || b > st.to)
    return {store: -1, said: ['The cursor is in no statement that stored a byte.'], more: []};
  const leaves = [];
  for (let o = st.ofs; o < st.ofs + st.len; ++o) {
    const path = r.leaves[r.owner[o]]?.path ?? 'no leaf';
    if (!leaves.includes(path)) leaves.push(path);
  }
  const since = [];
  for (let o = st.ofs; o < st.ofs + st.len; ++o)
    if (r.last[o] !== s) since.push([`byte ${o} by `, ...named(r, storeOf(r, r.last[o]))]);
  return {
    store: s,
    said: [
      `At the cursor, line ${st.line}: `, here,
      `. It stored ${st.num} in ${range(st)}, which belong${st.len === 1 ? 's' : ''} to ${words(leaves)}.`
    ],
    more: since.length === 0 ? [] : ['Stored again since: ', ...listed(since, 0), '.'],
  };
}

// Says which statement stored what is selected, or what the statement at
// the cursor stored, as lead has it, and highlights it in the editor,
// scrolled there when asked to.
function tell(scroll) {
  // Once the text has changed, the next run tells.
  if (shown && shown.edits === edits) editor.draw({statement: story(), scroll});
}

// The statement that lead names, said under the image with what it stored,
// its bytes outlined; its place in the text, or null for none.
function story() {
  const r = shown;
  let told = {store: -1, said: ['Select a byte or a leaf, or put the cursor in a statement.'], more: []};
  if (lead === 'editor')
    told = statementStory(r, r.places.toByte(editor.cursor()));
  else if (chosen && 'byte' in chosen && chosen.byte < r.image.length)
    told = byteStory(r, chosen.byte);
  else if (chosen && 'leaf' in chosen && r.leaves[chosen.leaf])
    told = leafStory(r, r.leaves[chosen.leaf]);
  const st = told.store >= 0 ? storeOf(r, told.store) : null;
  statementText.textContent = st ? statementOf(r, st, longest) : '';
  // The statement's element stays in the page, empty when there is none.
  storedBy.replaceChildren(...told.said.map((x) => (x === here ? statementText : x)));
  if (!st) storedBy.append(statementText);
  storedMore.replaceChildren(...told.more);
  for (const b of map.querySelectorAll('.byte')) {
    const o = Number(b.dataset.offset);
    b.classList.toggle('stmt', st !== null && o >= st.ofs && o < st.ofs + st.len);
  }
  return st ? {from: r.places.toText(st.from), to: r.places.toText(st.to)} : null;
}

// One item of a list takes the Tab key's stop; the arrow keys move within it.
function rove(items, k, focus) {
  [...items].forEach((e, i) => e.setAttribute('tabindex', i === k ? '0' : '-1'));
  if (focus && items[k]) items[k].focus();
}

// The keys of a list: step() gives the item a key moves to from item k of n,
// or null for a key the list leaves alone. Space and Enter select the item
// that has the focus.
function keys(list, selector, pickAt, step) {
  list.addEventListener('keydown', (e) => {
    const items = [...list.querySelectorAll(selector)];
    const k = items.indexOf(document.activeElement);
    if (k < 0 || e.altKey || e.ctrlKey || e.metaKey) return;
    const to = e.key === ' ' || e.key === 'Enter' ? k : step(e.key, k, items.length, items);
    if (to === null) return;
    e.preventDefault();
    pickAt(Math.max(0, Math.min(items.length - 1, to)));
  });
}

function linear(key, k, n) {
  if (key === 'ArrowDown' || key === 'ArrowRight') return k + 1;
  if (key === 'ArrowUp' || key === 'ArrowLeft') return k - 1;
  if (key === 'Home') return 0;
  if (key === 'End') return n - 1;
  return null;
}

keys(map, '.byte', (o) => pick({byte: o}, 'byte'), (key, k, n, items) => {
  if (key === 'ArrowLeft') return k - 1;
  if (key === 'ArrowRight') return k + 1;
  if (key === 'Home') return 0;
  if (key === 'End') return n - 1;
  if (key !== 'ArrowUp' && key !== 'ArrowDown') return null;
  // Up and down go to the first byte of the leaf before or after.
  const group = (i) => items[i].closest('.leaf');
  let j = k;
  if (key === 'ArrowDown') {
    while (j < n && group(j) === group(k)) ++j;
    return j < n ? j : k;
  }
  while (j > 0 && group(j - 1) === group(k)) --j;
  if (j === 0) return 0;
  --j;
  while (j > 0 && group(j - 1) === group(j)) --j;
  return j;
});
keys(
    map, '.label', (k) => pick({leaf: Number(map.querySelectorAll('.label')[k].dataset.leaf)}, 'label'),
    linear);
keys($('leaves').tBodies[0], 'tr', (i) => pick({leaf: i}, 'leaf'), linear);
keys($('layout').tBodies[0], 'tr', (i) => pick({row: shown.rows[i].idx}, 'row'), linear);
map.addEventListener('focusin', (e) => {
  const o = e.target.dataset.offset;
  if (o !== undefined && !(chosen && chosen.byte === Number(o))) pick({byte: Number(o)}, null);
});

// ---- Start ------------------------------------------------------------------

async function begin() {
  const bytes = linked();
  if (bytes instanceof Uint8Array) {
    give(bytes, 'the address\'s input');
    return;
  }
  const r = await fetch('example.txt');
  if (!r.ok) throw new Error(`example.txt: ${r.status} ${r.statusText}`);
  give(new Uint8Array(await r.arrayBuffer()), 'the example');
  if (bytes === 'unreadable')
    sourceNote.textContent = `${unreadable}, so this is the example. ${sourceNote.textContent}`;
}

begin().catch(
    (e) => trouble(`The example could not be loaded (${e.message}): type an input or open a file.`));

// Kept for use offline, where the browser allows it.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch((e) => console.warn(`offline use is off: ${e.message}`));
}

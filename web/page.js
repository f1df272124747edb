// The page: an editor for input.txt, the run's output, and the record image.
import {byteOffset, createEditor} from './editor.js';
import {run} from './runner.js';

const $ = (id) => document.getElementById(id);
const statusLine = $('status');
const sourceNote = $('source');
const addressNote = $('address');
const map = $('map');
const selection = $('selection');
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
let shown = null;   // the last run, as shown
let chosen = null;  // {byte: offset} | {leaf: index} | {row: idx}
let runs = 0;
let edits = 0;  // every change of the input counts one
let timer = 0;

const editor = createEditor($('editor'), () => {
  if (given) {
    given = null;
    sourceNote.textContent = typedNote;
  }
  schedule(debounceMs);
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
  show(r, bytes);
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

// The position and text of an error line that names one.
function located(err) {
  const m = /@\((\d+),(\d+)\): ([^\r\n]*)/.exec(err);
  return m ? {line: Number(m[1]), column: Number(m[2]), message: m[3]} : null;
}

function show(r, bytes) {
  shown = {...r, bytes};
  const out = decoder.decode(r.out);
  const err = decoder.decode(r.err);
  $('stdout').textContent = out;
  $('stderr').textContent = err;
  const at = located(err);
  const offset = at ? byteOffset(bytes, at.line, at.column) : null;
  editor.mark(bytes, offset, at?.message);
  statusLine.replaceChildren();
  if (r.completed) {
    statusLine.className = 'status done';
    statusLine.append(`✓ Completed: every statement stored, exit status ${r.status}.`);
  } else {
    statusLine.className = 'status failed';
    statusLine.append(`✗ Ended with an error, exit status ${r.status}: `, el('strong', {text: err.trim()}));
    if (at) {
      const go = el('button', {type: 'button', class: 'link'}, `Go to line ${at.line}, column ${at.column}`);
      go.addEventListener('click', () => editor.goTo(bytes, offset));
      statusLine.append(' ', go);
    }
  }
  drawMap(r);
  drawLeaves(r);
  drawLayout(r);
  follow(bytes);
  pick(chosen, null);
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
  const owner = owners(r);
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
    const b = el('span', {
      class: 'byte',
      'data-offset': String(o),
      'data-stored': r.stored[o] ? '1' : '0',
      tabindex: '-1',
      role: 'button',
      'aria-label': `byte ${o}: ${hex(r.image[o])}, ${r.stored[o] ? 'stored' : 'left zero'}`,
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
  const owner = owners(r);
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

// Shows what is selected in the map and both tables, and says what it is.
// focus: the list whose selected item takes the keyboard focus ("byte",
// "label", "leaf" or "row"), or null: the focus stays where it is.
function pick(what, focus) {
  chosen = what;
  const r = shown;
  if (!r) return;
  const c = covered(r, what);
  const owner = owners(r);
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

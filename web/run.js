// Runs the program on the bytes of an input.txt, each run in a fresh instance.
import createProgram from './program.js';

// Compiled once; every run instantiates it anew, so that each starts from the
// state a new process has.
const compiled = fetch(new URL('program.wasm', import.meta.url))
                     .then((r) => {
                       if (!r.ok) throw new Error(`program.wasm: ${r.status} ${r.statusText}`);
                       return r.arrayBuffer();
                     })
                     .then((b) => WebAssembly.compile(b));
// A failure is the first run's to report, which may not have begun yet.
compiled.catch(() => {});

// The chunks of numbers that a run hands over, as one array.
function joined(chunks) {
  const all = new Uint32Array(chunks.reduce((n, c) => n + c.length, 0));
  chunks.reduce((at, c) => (all.set(c, at), at + c.length), 0);
  return all;
}

// One run of the program on bytes, the program told to report what it does.
// What the run wrote, how it ended, the image it left, the layout it built,
// what it read and stored, and its error:
// - tokens: three numbers for each token and comment, in the order read: kind
//   + 256 * base (kind the scanner's token number, kinds.comment for a
//   comment; base 10, 16 or 2 for a number, else 0), the offset of its first
//   byte, and the offset just past its last; none after an error's place;
// - kinds: the kind numbers that the page tells apart, by name: comment,
//   number, name, literal and semicolon;
// - stores: ten numbers for each store, in order: image offset, length, the
//   number; line, column and offset of the statement's first token; line,
//   column, offset and end offset of its number;
// - error: {phase, line, column, offset, message}, line, column and offset
//   null for an error without a place in the input; null when none;
// - and, for each image byte, from the stores (see bytesStored).
// Offsets count bytes of the input from 0, lines and columns from 1 as the
// program's messages do.
export async function run(bytes) {
  const wasm = await compiled;
  const out = [];
  const err = [];
  const notes = [];
  const rows = [];
  const leaves = [];
  const tokens = [];
  const stores = [];
  let kinds = null;
  let error = null;
  let status = null;
  let failed;
  const failure = new Promise((_, reject) => (failed = reject));
  const program = await Promise.race([
    failure,
    createProgram({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasm, imports).then((i) => receive(i), failed);
        return {};
      },
      // The standard channels byte by byte: the runtime hands them over as
      // signed bytes.
      stdout: (b) => out.push(b & 255),
      stderr: (b) => err.push(b & 255),
      // What the runtime itself would say; it says nothing unless it breaks.
      print: (s) => notes.push(s),
      printErr: (s) => notes.push(s),
      onAbort: (what) => failed(new Error(`the program aborted: ${what}`)),
      onExit: (s) => (status = s),
      onRow: (r) => rows.push(r),
      onLeaf: (l) => leaves.push(l),
      onKinds: (k) => (kinds = k),
      onTokens: (t) => tokens.push(t),
      onStores: (s) => stores.push(s),
      onError: (e) => (error = e),
    }),
  ]);
  program.FS.writeFile('/input.txt', bytes);
  const top = program.stackSave();
  try {
    program._Run();
  } catch (e) {
    // The program ends through exit, which unwinds as an exception.
    if (status === null) throw e;
  } finally {
    program.stackRestore(top);
  }
  if (notes.length > 0) throw new Error(notes.join('\n'));
  const at = program._Image();
  const image = program.HEAPU8.slice(at, at + program._ImageLen());
  program._Layout();
  const made = joined(stores);
  return {
    out: Uint8Array.from(out),
    err: Uint8Array.from(err),
    status,
    completed: program._Completed() !== 0,
    image,
    rows,
    leaves,
    kinds,
    tokens: joined(tokens),
    stores: made,
    error,
    ...bytesStored(made, image.length),
  };
}

// Which stores wrote each of the n bytes of the image, from the stores in
// the order they were made (numbered from 0):
// - stored: 1 for a byte that a store wrote, a 00 too, else 0;
// - last: the store that wrote it last, -1 for none;
// - times: how many stores wrote it;
// - before, with starts: for byte k of store s, before[starts[s] + k] is the
//   store that wrote the same image byte before s, -1 for none.
function bytesStored(stores, n) {
  const count = stores.length / 10;
  const stored = new Uint8Array(n);
  const last = new Int32Array(n).fill(-1);
  const times = new Uint32Array(n);
  const starts = new Uint32Array(count + 1);
  for (let s = 0; s < count; ++s) starts[s + 1] = starts[s] + stores[10 * s + 1];
  const before = new Int32Array(starts[count]);
  for (let s = 0; s < count; ++s) {
    const ofs = stores[10 * s];
    for (let k = 0; k < stores[10 * s + 1]; ++k) {
      const o = ofs + k;
      before[starts[s] + k] = last[o] ?? -1;
      if (o >= n) continue;
      stored[o] = 1;
      last[o] = s;
      times[o] += 1;
    }
  }
  return {stored, last, times, before, starts};
}

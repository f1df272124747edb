// Runs the program on the bytes of an input.txt, each run in a fresh instance.
import createProgram from "./program.js";

// Compiled once; every run instantiates it anew, so that each starts from the
// state a new process has.
const compiled = fetch(new URL("program.wasm", import.meta.url))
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

// One run of the program, with the record image filled with `fill` right
// after it is built. What the run wrote, how it ended, the image it left, and
// the layout it built; with `tell`, also what it read and stored, and its
// error:
// - tokens: three numbers for each token and comment, in the order read: kind
//   + 256 * base (kind the scanner's token number, 0 for a comment; base 10,
//   16 or 2 for a number, else 0), the offset of its first byte, and the
//   offset just past its last;
// - stores: ten numbers for each store, in order: image offset, length, the
//   number; line, column and offset of the statement's first token; line,
//   column, offset and end offset of its number;
// - error: {phase, line, column, offset, message}, line, column and offset
//   null for an error without a place in the input; null when none.
// Offsets count bytes of the input from 0, lines and columns from 1 as the
// program's messages do.
async function once(bytes, fill, tell) {
  const wasm = await compiled;
  const out = [];
  const err = [];
  const notes = [];
  const rows = [];
  const leaves = [];
  const tokens = [];
  const stores = [];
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
      onTokens: (t) => tokens.push(t),
      onStores: (s) => stores.push(s),
      onError: (e) => (error = e),
    }),
  ]);
  program.FS.writeFile("/input.txt", bytes);
  const top = program.stackSave();
  try {
    program._Run(fill, tell);
  } catch (e) {
    // The program ends through exit, which unwinds as an exception.
    if (status === null) throw e;
  } finally {
    program.stackRestore(top);
  }
  if (notes.length > 0) throw new Error(notes.join("\n"));
  const at = program._Image();
  const image = program.HEAPU8.slice(at, at + program._ImageLen());
  program._Layout();
  return {
    out: Uint8Array.from(out),
    err: Uint8Array.from(err),
    status,
    completed: program._Completed() !== 0,
    image,
    rows,
    leaves,
    tokens: joined(tokens),
    stores: joined(stores),
    error,
  };
}

// A whole run as the page shows it: the program run twice on the same bytes,
// the image filled with 00 and with FF after it is built. A byte that both
// runs leave the same the input stored, even where it stored 00; a byte that
// differs the input left alone.
export async function run(bytes) {
  const [zero, ones] = await Promise.all([once(bytes, 0, true), once(bytes, 255, false)]);
  const stored = zero.image.map((b, i) => (b === ones.image[i] ? 1 : 0));
  return { ...zero, stored };
}

// Runs the program off the page's thread, in a worker: one run at a time, and
// only the latest input's run counts.

// A run that a newer input has made stale is left to finish when it is
// short; one that has gone on longer than this ends with its worker.
const patience = 250;

let worker = null;
let current = null;  // the run in the worker: {id, bytes, resolve, reject, since, stale}
let next = null;     // the input waiting for it: {bytes, resolve, reject}
let ids = 0;

function start() {
  worker = new Worker(new URL('worker.js', import.meta.url), {type: 'module'});
  worker.addEventListener('message', (e) => finish(e.data));
  // Raised when the worker's script cannot be loaded or fails outside a run.
  worker.addEventListener('error', (e) => {
    e.preventDefault();
    stop();
    fail(new Error(`the program's worker failed${e.message ? `: ${e.message}` : ' to start'}`));
  });
}

function stop() {
  worker.terminate();
  worker = null;
}

function send() {
  if (current || !next) return;
  if (!worker) start();
  current = {...next, id: ++ids, since: performance.now(), stale: false};
  next = null;
  // A copy goes: the bytes stay the page's.
  const bytes = current.bytes.slice();
  worker.postMessage({id: current.id, bytes}, [bytes.buffer]);
}

function finish(data) {
  const r = current;
  if (!r || data.id !== r.id) return;
  current = null;
  if (r.stale)
    r.resolve(null);
  else if (data.error !== undefined)
    r.reject(new Error(data.error));
  else
    r.resolve(data.result);
  send();
}

function fail(e) {
  const r = current;
  current = null;
  if (r) r.reject(e);
  send();
}

// Runs the program on bytes. Resolves to what the run did, or to null when a
// newer call has made this one stale; rejects when the program cannot run.
export function run(bytes) {
  return new Promise((resolve, reject) => {
    if (next) next.resolve(null);
    next = {bytes, resolve, reject};
    if (current) {
      current.stale = true;
      if (performance.now() - current.since > patience) {
        stop();
        const r = current;
        current = null;
        r.resolve(null);
      }
    }
    send();
  });
}

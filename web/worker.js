// The program's own thread: runs the program on the bytes the page sends and
// sends back what the run did, its arrays handed over rather than copied.
import {run} from './run.js';

self.addEventListener('message', async (e) => {
  const {id, bytes} = e.data;
  try {
    const result = await run(bytes);
    const arrays = Object.values(result).filter((v) => ArrayBuffer.isView(v));
    self.postMessage({id, result}, arrays.map((a) => a.buffer));
  } catch (err) {
    self.postMessage({id, error: err && err.message ? err.message : String(err)});
  }
});

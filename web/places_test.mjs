// The places of an input's bytes in its text, the bytes decoded as UTF-8:
// for each input, the place of every byte offset (a byte inside a character
// at that character, the end of the input at the end of the text); and back
// from each place between characters to the first byte placed there.
// Run by Node: node places_test.mjs
import assert from 'node:assert/strict';

import {places} from './places.js';

// Bytes, and the place of each byte offset from 0 through their end.
const cases = [
  ['ASCII', [0x74, 0x3b, 0x0a], [0, 1, 2, 3]],
  ['empty', [], [0]],
  [
    'two-byte characters: é(*é*)', [0xc3, 0xa9, 0x28, 0x2a, 0xc3, 0xa9, 0x2a, 0x29],
    [0, 0, 1, 2, 3, 3, 4, 5, 6]
  ],
  ['a three-byte character and a blank: € ', [0xe2, 0x82, 0xac, 0x20], [0, 0, 0, 1, 2]],
  ['a four-byte character, two units: 😀x', [0xf0, 0x9f, 0x98, 0x80, 0x78], [0, 0, 0, 0, 2, 3]],
  ['a character cut short by an ASCII byte', [0xe2, 0x82, 0x61], [0, 0, 1, 2]],
  ['a character cut short at the end', [0x61, 0xe2, 0x82], [0, 1, 1, 2]],
  ['stray bytes, a character each', [0xff, 0x80, 0x61, 0xfe, 0xc3, 0x28], [0, 1, 2, 3, 4, 5, 6]],
  [
    'stray bytes among characters', [0x80, 0xc3, 0xa9, 0xff, 0xf0, 0x9f, 0x98, 0x80, 0xc3],
    [0, 1, 1, 2, 3, 3, 3, 3, 5, 6]
  ],
  ['CR LF and NUL', [0x61, 0x0d, 0x0a, 0x00, 0xc3, 0xa9, 0x0d, 0x0a], [0, 1, 2, 3, 4, 4, 5, 6, 7]],
  // A long run of characters, found inside by halving.
  [
    'a thousand é, then a', [...Array(1000).fill([0xc3, 0xa9]).flat(), 0x61],
    [...Array(2001).keys()].map((b) => b >> 1).concat([1001])
  ],
];

let failed = 0;
for (const [name, list, want] of cases) {
  try {
    const bytes = Uint8Array.from(list);
    const p = places(bytes, new TextDecoder().decode(bytes).length);
    assert.deepEqual([...want.keys()].map((b) => p.toText(b)), want, 'each byte offset placed in the text');
    for (let b = 0; b < want.length; ++b)
      if (b === 0 || want[b - 1] < want[b]) assert.equal(p.toByte(want[b]), b, `text offset ${want[b]} back`);
  } catch (e) {
    failed += 1;
    console.log(`FAILED: ${name}: ${e.message}`);
  }
}
console.log(`${cases.length - failed} passed, ${failed} failed`);
process.exitCode = failed ? 1 : 0;

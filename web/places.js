// Places in an input both ways: byte offsets, as the program reports them,
// and offsets in the editor's text, which is the bytes decoded as UTF-8.

// A byte below 128 decodes to the one character of its code, and a run of
// bytes from 128 up to characters from 128 up alone: a decoder meets no ASCII
// byte inside a character, and ends a character cut short at the next one.
// So the text is the input's ASCII bytes, one character each, and between
// them each run of other bytes decoded on its own; only inside such a run do
// the two counts part.

const ascii = 128;

// The first offset from i on whose unit is below 128, in an array or a string.
function nextByte(bytes, i) {
  while (i < bytes.length && bytes[i] >= ascii) ++i;
  return i;
}

function nextUnit(text, i) {
  while (i < text.length && text.charCodeAt(i) >= ascii) ++i;
  return i;
}

// The last k in [0, n) with at(k) <= x, or -1; at(k) grows with k.
export function lastAtMost(n, at, x) {
  let lo = 0;
  let hi = n;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (at(mid) <= x)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo - 1;
}

// The places of bytes, whose text is `length` units long: toText(b) gives
// where byte offset b lies in the text, a byte inside a character at that
// character; toByte(t) the byte offset of text offset t. Both take offsets
// up to the end, and an all-ASCII input costs nothing.
export function places(bytes, length) {
  if (length === bytes.length) {
    // Every run of bytes from 128 up as long as its text: every byte one
    // character, so both counts agree everywhere.
    return {toText: (b) => b, toByte: (t) => t};
  }
  const text = new TextDecoder('utf-8').decode(bytes);
  // The units that the first k bytes of the run from byte b decode to, a
  // character cut short by the k left out.
  const units = (b, k) => new TextDecoder('utf-8').decode(bytes.subarray(b, b + k), {stream: true}).length;
  // Each run of bytes from 128 up: where it starts in the bytes and in the
  // text, and where it ends in both.
  const fromByte = [];
  const fromText = [];
  const toByteEnd = [];
  const toTextEnd = [];
  let b = 0;
  let t = 0;
  while (b < bytes.length) {
    if (bytes[b] < ascii) {
      ++b;
      ++t;
      continue;
    }
    fromByte.push(b);
    fromText.push(t);
    b = nextByte(bytes, b);
    t = nextUnit(text, t);
    toByteEnd.push(b);
    toTextEnd.push(t);
  }
  const n = fromByte.length;
  return {
    toText(at) {
      const k = lastAtMost(n, (i) => fromByte[i], at);
      if (k < 0) return at;
      if (at >= toByteEnd[k]) return toTextEnd[k] + at - toByteEnd[k];
      return fromText[k] + units(fromByte[k], at - fromByte[k]);
    },
    toByte(at) {
      const k = lastAtMost(n, (i) => fromText[i], at);
      if (k < 0) return at;
      if (at >= toTextEnd[k]) return toByteEnd[k] + at - toTextEnd[k];
      // The fewest bytes of the run whose text reaches at.
      const first = fromByte[k];
      const want = at - fromText[k];
      let lo = 0;
      let hi = toByteEnd[k] - first;
      while (lo < hi) {
        const mid = (lo + hi) >>> 1;
        if (units(first, mid) >= want)
          hi = mid;
        else
          lo = mid + 1;
      }
      return first + lo;
    },
  };
}

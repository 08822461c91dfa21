// Byte offsets (what the compiler reports) to UTF-16 indexes (what JavaScript strings and
// CodeMirror count), for many offsets in one pass over the text.

// Gives, for each byte offset in `offsets`, the UTF-16 index of the character starting there
// (or of the character holding that byte); offsets past the end give text.length.
export function utf16Indexes(text, offsets) {
  const order = offsets.map((offset, index) => index).sort((a, b) => offsets[a] - offsets[b]);
  const indexes = new Array(offsets.length);
  let byte = 0;
  let unit = 0;
  for (const which of order) {
    const target = offsets[which];
    while (unit < text.length) {
      const code = text.codePointAt(unit);
      const bytes = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
      if (byte + bytes > target) break;
      byte += bytes;
      unit += code >= 0x10000 ? 2 : 1;
    }
    indexes[which] = unit;
  }
  return indexes;
}

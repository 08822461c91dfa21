// The editor's colours from the compiler's walk: each node the walk enters becomes styled ranges
// (the construct, and its markers), so the colours follow the compiler's own reading of the text.

// The classes of the styled ranges, indexed by the style numbers in the packed ranges.
export const STYLE_CLASSES = [
  'zv-heading', 'zv-marker', 'zv-comment', 'zv-bold', 'zv-italic', 'zv-code', 'zv-link', 'zv-link-part',
];
const [HEADING, MARKER, COMMENT, BOLD, ITALIC, CODE, LINK, LINK_PART] = STYLE_CLASSES.keys();

// Gives an Int32Array of (from, to, style) triples sorted by `from`, in UTF-16 indexes of `text`.
// `nodes` are the walk's, in byte offsets; `toIndexes` converts many byte offsets at once.
export function styleRanges(text, nodes, toIndexes) {
  const offsets = [];
  for (const node of nodes) {
    offsets.push(node.begin, node.end);
    for (const span of [node.alt, node.target]) {
      if (span) offsets.push(span.offset, span.offset + span.length);
    }
  }
  const indexes = toIndexes(text, offsets);
  const ranges = [];
  const add = (from, to, style) => {
    if (to > from) ranges.push([from, to, style]);
  };
  let next = 0;
  for (const node of nodes) {
    const from = indexes[next++];
    const to = indexes[next++];
    const spans = [node.alt, node.target].filter(Boolean).map(() => [indexes[next++], indexes[next++]]);
    switch (node.kind) {
      case 'heading': {
        // Its markers: one `<3` a level.
        const markers = '<3'.repeat(Math.max(1, node.headingLevel ?? 1));
        add(from, to, HEADING);
        if (text.startsWith(markers, from)) add(from, from + markers.length, MARKER);
        break;
      }
      case 'comment':
        add(from, to, COMMENT);
        break;
      case 'list_item':
        if (text[from] === '~') add(from, from + 1, MARKER);
        break;
      case 'bold':
      case 'italic': {
        const marker = node.kind === 'bold' ? '_' : '*';
        add(from, to, node.kind === 'bold' ? BOLD : ITALIC);
        if (text[from] === marker) add(from, from + 1, MARKER);
        if (to - 1 > from && text[to - 1] === marker) add(to - 1, to, MARKER);
        break;
      }
      case 'code':
        add(from, to, CODE);
        break;
      case 'link':
      case 'image':
        add(from, to, LINK);
        for (const [spanFrom, spanTo] of spans) add(spanFrom, spanTo, LINK_PART);
        break;
      default:
        break;
    }
  }
  ranges.sort((a, b) => a[0] - b[0] || b[1] - a[1]);
  const packed = new Int32Array(ranges.length * 3);
  ranges.forEach((range, index) => packed.set(range, index * 3));
  return packed;
}

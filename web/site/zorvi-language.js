// Zorvi highlighting for CodeMirror: a line-by-line stream tokenizer (headings, list markers,
// comments, bold, italic, code, links, images) and the colours of its tags.
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';

// Characters that never stand in text: each is markup or an error.
const TEXT_RUN = /^[^#$%()*<>[\]_\r\n]+/;
const IMAGE = /^>\(\$\[[^\]\r\n]*\]\[[^\]\r\n]*\]\)</;
const LINK = /^>\(%\[[^\]\r\n]*\]\[[^\]\r\n]*\]\[[^\]\r\n]*\]\)</;
const CODE = /^<[^#$%()*<>[\]_\r\n]+>/;

function textStyle(state) {
  const names = [];
  if (state.heading) names.push('heading');
  if (state.bold) names.push('strong');
  if (state.italic) names.push('emphasis');
  return names.join(' ') || null;
}

const zorviStream = {
  name: 'zorvi',
  startState: () => ({ heading: false, bold: false, italic: false }),
  copyState: (state) => ({ ...state }),
  token(stream, state) {
    if (stream.sol()) Object.assign(state, { heading: false, bold: false, italic: false });
    if (stream.match(/^#.*/)) return 'comment';
    if (stream.match('<3')) {
      state.heading = true;
      return 'headingMark';
    }
    if (stream.match(IMAGE) || stream.match(LINK)) return 'link';
    if (stream.match(CODE)) return 'code';
    // A '~' where a token starts opens a list item; inside a run of text it is text.
    if (stream.eat('~')) return 'listMark';
    if (stream.eat('_')) {
      state.bold = !state.bold;
      return 'mark';
    }
    if (stream.eat('*')) {
      state.italic = !state.italic;
      return 'mark';
    }
    if (stream.match(TEXT_RUN)) return textStyle(state);
    stream.next();
    return 'invalid';
  },
  tokenTable: {
    headingMark: [tags.heading, tags.processingInstruction],
    listMark: tags.list,
    mark: tags.processingInstruction,
    code: tags.monospace,
    link: tags.link,
    invalid: tags.invalid,
  },
};

const zorviHighlight = HighlightStyle.define([
  { tag: tags.heading, fontWeight: 'bold', color: 'var(--syntax-heading)' },
  { tag: tags.processingInstruction, color: 'var(--syntax-marker)' },
  { tag: tags.list, color: 'var(--syntax-marker)', fontWeight: 'bold' },
  { tag: tags.comment, color: 'var(--syntax-comment)', fontStyle: 'italic' },
  { tag: tags.strong, fontWeight: 'bold' },
  { tag: tags.emphasis, fontStyle: 'italic' },
  { tag: tags.monospace, color: 'var(--syntax-code)' },
  { tag: tags.link, color: 'var(--syntax-link)', textDecoration: 'underline' },
  { tag: tags.invalid, color: 'var(--syntax-invalid)' },
]);

export const zorviLanguage = StreamLanguage.define(zorviStream);
export const zorviHighlighting = syntaxHighlighting(zorviHighlight);

// Completion in the editor: after `&`, the references of the characters that never stand in
// text; at the start of a line or an item (or on Ctrl+Space), snippets of the constructs.
import { snippetCompletion } from '@codemirror/autocomplete';

export const REFERENCES = [
  ['#', '&num;'], ['$', '&dollar;'], ['%', '&percnt;'], ['(', '&lpar;'], [')', '&rpar;'], ['*', '&ast;'],
  ['<', '&lt;'], ['>', '&gt;'], ['[', '&lsqb;'], [']', '&rsqb;'], ['_', '&lowbar;'],
];

const referenceOptions = REFERENCES.map(([character, reference]) => ({
  label: reference,
  detail: character,
  info: `writes a literal ${character}`,
  type: 'constant',
}));

const snippetOptions = [
  snippetCompletion('>(%[${1:alt}][${2:text}][${3:href}])<', { label: 'link', detail: '>(%[alt][text][href])<', type: 'keyword' }),
  snippetCompletion('>($[${1:alt}][${2:src}])<', { label: 'image', detail: '>($[alt][src])<', type: 'keyword' }),
  snippetCompletion('<${1:code}>', { label: 'code', detail: '<code>', type: 'keyword' }),
  snippetCompletion('<3 ${1:Heading}', { label: 'heading', detail: '<3 Heading', type: 'keyword' }),
];

export function zorviCompletions(context) {
  const reference = context.matchBefore(/&[A-Za-z]*;?$/);
  if (reference) return { from: reference.from, options: referenceOptions, validFor: /^&[A-Za-z]*;?$/ };
  const word = context.matchBefore(/[A-Za-z]*$/);
  const line = context.state.doc.lineAt(context.pos);
  const before = line.text.slice(0, word.from - line.from);
  const atStart = /^\s*(~\s*)?$/.test(before);
  if (!context.explicit && (!atStart || word.from === word.to)) return null;
  // A heading cannot stand in a list item.
  const options = before.includes('~') ? snippetOptions.filter((option) => option.label !== 'heading') : snippetOptions;
  return { from: word.from, options, validFor: /^[A-Za-z]*$/ };
}

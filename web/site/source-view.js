// The HTML source view: a read-only CodeMirror view, so that only what is on screen is drawn.
// Each new HTML replaces only the part that differs from the last, which keeps a large
// document's update as small as the edit that caused it.
import { EditorState } from '@codemirror/state';
import { EditorView, highlightSpecialChars, lineNumbers } from '@codemirror/view';

// The first and last positions where two strings differ: the smallest change from `before` to
// `after`.
export function changedSpan(before, after) {
  const limit = Math.min(before.length, after.length);
  let start = 0;
  while (start < limit && before.charCodeAt(start) === after.charCodeAt(start)) start++;
  let end = 0;
  while (end < limit - start
    && before.charCodeAt(before.length - 1 - end) === after.charCodeAt(after.length - 1 - end)) end++;
  return { from: start, to: before.length - end, insert: after.slice(start, after.length - end) };
}

export function createSourceView(parent) {
  let current = '';
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        EditorState.readOnly.of(true),
        // The HTML keeps its bytes: only LF splits lines, other breaks stay as marks.
        EditorState.lineSeparator.of('\n'),
        lineNumbers(),
        highlightSpecialChars(),
        EditorView.lineWrapping,
        EditorView.contentAttributes.of({ 'aria-label': 'Compiled HTML source' }),
        EditorView.theme({
          '.cm-gutters': { background: 'var(--surface)', color: 'var(--muted)', borderRight: '1px solid var(--border)' },
          '.cm-scroller': { fontSize: '13px' },
        }),
      ],
    }),
  });
  return {
    show(html) {
      if (html === current) return;
      view.dispatch({ changes: changedSpan(current, html) });
      current = html;
    },
    get text() {
      return current;
    },
    view,
  };
}

// The editor's line separator for a document. The editor splits lines only at that one sequence
// and keeps every other break as a character, so the text it hands back is the file's own bytes.

// A document whose breaks are all lone CRs is shown line by line; any other keeps LF as the
// separator, and its CRs (of CRLF or alone) stay in the lines, shown as marks.
export function lineSeparatorOf(text) {
  return !text.includes('\n') && text.includes('\r') ? '\r' : '\n';
}

// Enter on a line that ends in CR (a CRLF document) breaks it with CRLF too.
export function insertLineBreakLikeLine(view) {
  const { state } = view;
  const line = state.doc.lineAt(state.selection.main.head);
  if (state.lineBreak !== '\n' || !line.text.endsWith('\r') || state.readOnly) return false;
  view.dispatch(state.update(state.replaceSelection('\r\n'), { scrollIntoView: true, userEvent: 'input' }));
  return true;
}

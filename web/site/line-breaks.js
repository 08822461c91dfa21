// The editor's line separator for a document. The editor splits lines only at that one sequence
// and keeps every other break as a character, so the text it hands back is the file's own bytes.

// A document whose breaks are all lone CRs is shown line by line; any other keeps LF as the
// separator, and its CRs (of CRLF or alone) stay in the lines, shown as marks.
export function lineSeparatorOf(text) {
  return !text.includes('\n') && text.includes('\r') ? '\r' : '\n';
}

// Enter on a line that ends in CR (a CRLF document) breaks it with CRLF too. At the end of such
// a line the new break goes before its CR, which then ends the new line.
export function insertLineBreakLikeLine(view) {
  const { state } = view;
  const { head, empty } = state.selection.main;
  const line = state.doc.lineAt(head);
  if (state.lineBreak !== '\n' || !line.text.endsWith('\r') || state.readOnly || state.selection.ranges.length > 1) {
    return false;
  }
  const at = empty && head === line.to ? head - 1 : null;
  const transaction = at === null
    ? state.update(state.replaceSelection('\r\n'), { scrollIntoView: true, userEvent: 'input' })
    : state.update({ changes: { from: at, insert: '\r\n' }, selection: { anchor: at + 2 }, scrollIntoView: true, userEvent: 'input' });
  view.dispatch(transaction);
  return true;
}

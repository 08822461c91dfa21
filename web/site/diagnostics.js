// The errors of the text: underlined in the editor with gutter markers and fixes as lint
// actions, and listed beside it, each with a button that goes there and a button per fix.
import { forEachDiagnostic, setDiagnostics } from '@codemirror/lint';

// Where a diagnostic shown in the editor is now, after the edits made since it was shown.
function currentStart(view, shown) {
  let start = null;
  forEachDiagnostic(view.state, (diagnostic, from) => {
    if (diagnostic === shown) start = from;
  });
  return start;
}

// Applies a fix of a shown diagnostic; its range moves with the diagnostic's start.
function applyFix(view, shown, fix, start = currentStart(view, shown)) {
  if (start === null) return;
  const shift = start - shown.from;
  view.dispatch({
    changes: { from: fix.from + shift, to: fix.to + shift, insert: fix.replacement },
    userEvent: 'input.fix',
  });
  view.focus();
}

const preferredFirst = (fixes) => [...fixes].sort((a, b) => Number(b.preferred) - Number(a.preferred));

function editorDiagnostic(view, diagnostic) {
  const text = view.state.doc;
  const shown = {
    from: diagnostic.from,
    // An underlined line break shows nothing: mark the end of the line instead.
    to: /^[\r\n]*$/.test(text.sliceString(diagnostic.from, diagnostic.to)) ? diagnostic.from : diagnostic.to,
    severity: 'error',
    message: diagnostic.hint ? `${diagnostic.message} (${diagnostic.hint})` : diagnostic.message,
  };
  if (diagnostic.code) shown.source = diagnostic.code;
  shown.actions = preferredFirst(diagnostic.fixes).map((fix) => ({
    name: fix.description,
    apply: (target, from) => applyFix(target, shown, fix, from),
  }));
  return shown;
}

function listItem(view, diagnostic, shown) {
  const item = document.createElement('li');
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'diagnostic-goto';
  const place = document.createElement('span');
  place.className = 'diagnostic-place';
  place.textContent = `${diagnostic.line}:${diagnostic.column}`;
  const message = document.createElement('span');
  message.className = 'diagnostic-message';
  message.textContent = diagnostic.message;
  button.append(place, ' ', message);
  if (diagnostic.code) {
    const code = document.createElement('span');
    code.className = 'diagnostic-code';
    code.textContent = ` [${diagnostic.code}]`;
    button.append(code);
  }
  button.addEventListener('click', () => {
    const start = currentStart(view, shown) ?? diagnostic.from;
    view.dispatch({ selection: { anchor: start }, scrollIntoView: true });
    view.focus();
  });
  item.append(button);
  if (diagnostic.hint) {
    const hint = document.createElement('p');
    hint.className = 'diagnostic-hint';
    hint.textContent = diagnostic.hint;
    item.append(hint);
  }
  if (diagnostic.fixes.length > 0) {
    const fixes = document.createElement('div');
    fixes.className = 'diagnostic-fixes';
    for (const fix of preferredFirst(diagnostic.fixes)) {
      const fixButton = document.createElement('button');
      fixButton.type = 'button';
      fixButton.className = fix.preferred ? 'fix preferred' : 'fix';
      fixButton.textContent = `Fix: ${fix.description}`;
      fixButton.addEventListener('click', () => applyFix(view, shown, fix));
      fixes.append(fixButton);
    }
    item.append(fixes);
  }
  return item;
}

function note(text) {
  const item = document.createElement('li');
  item.className = 'none';
  item.textContent = text;
  return item;
}

// Shows the diagnostics of the current text (positions already in the editor's document).
export function showDiagnostics(view, list, diagnostics, truncated) {
  const shown = diagnostics.map((diagnostic) => editorDiagnostic(view, diagnostic));
  view.dispatch(setDiagnostics(view.state, shown));
  const items = diagnostics.map((diagnostic, index) => listItem(view, diagnostic, shown[index]));
  if (truncated) items.push(note('More errors follow; fix these first.'));
  if (items.length === 0) items.push(note('No errors.'));
  list.replaceChildren(...items);
}

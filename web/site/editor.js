// The source editor: CodeMirror with the document's own line separator, completion, the lint
// gutter and the colours of the compiler's walk (no grammar of its own). `createEditor` builds it; `setDocument` replaces the text as one
// undoable change.
import { autocompletion, completionKeymap } from '@codemirror/autocomplete';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { lintGutter, nextDiagnostic, previousDiagnostic } from '@codemirror/lint';
import { Compartment, EditorState, Text } from '@codemirror/state';
import {
  drawSelection, EditorView, highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars, keymap,
  lineNumbers,
} from '@codemirror/view';
import { colourField } from './colours.js';
import { zorviCompletions } from './completion.js';
import { insertLineBreakLikeLine, lineSeparatorOf } from './line-breaks.js';

const separator = new Compartment();

const editorTheme = EditorView.theme({
  '.cm-gutters': { background: 'var(--surface)', color: 'var(--muted)', borderRight: '1px solid var(--border)' },
  '.cm-activeLine': { background: 'var(--active-line)' },
  '.cm-activeLineGutter': { background: 'var(--active-line)', color: 'var(--text)' },
  '&.cm-focused .cm-cursor': { borderLeftColor: 'var(--text)' },
  '.cm-selectionBackground, &.cm-focused .cm-selectionBackground': {
    background: 'color-mix(in srgb, var(--accent) 30%, transparent) !important',
  },
  '.cm-specialChar': { color: 'var(--muted)' },
  '.cm-tooltip': { background: 'var(--surface)', color: 'var(--text)', border: '1px solid var(--border)' },
  '.cm-diagnosticAction': { background: 'var(--accent)', color: 'var(--on-accent)' },
  '.cm-diagnosticSource': { opacity: 1, color: 'var(--muted)' },
});

// `onChange(update)` hears every transaction that changed the text.
export function createEditor({ parent, text, onChange }) {
  return new EditorView({
    parent,
    state: EditorState.create({
      doc: Text.of(text.split(lineSeparatorOf(text))),
      extensions: [
        separator.of(EditorState.lineSeparator.of(lineSeparatorOf(text))),
        lineNumbers(),
        highlightActiveLineGutter(),
        history(),
        drawSelection(),
        highlightActiveLine(),
        // CRs that are not the separator stay in the text; they show as a dimmed mark.
        highlightSpecialChars(),
        autocompletion({ override: [zorviCompletions] }),
        lintGutter(),
        keymap.of([
          { key: 'Enter', run: insertLineBreakLikeLine },
          // The page's own list of errors stands in for the editor's lint panel.
          { key: 'F8', run: nextDiagnostic },
          { key: 'Shift-F8', run: previousDiagnostic },
          ...completionKeymap, ...defaultKeymap, ...historyKeymap,
        ]),
        colourField,
        editorTheme,
        EditorView.lineWrapping,
        EditorView.contentAttributes.of({ 'aria-label': 'Zorvi source' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange(update);
        }),
      ],
    }),
  });
}

// Replaces the whole text; the editor switches to the new text's line separator. `userEvent`
// tells the change listener where the text came from.
export function setDocument(view, text, userEvent) {
  const lineSeparator = lineSeparatorOf(text);
  view.dispatch({
    changes: { from: 0, to: view.state.doc.length, insert: Text.of(text.split(lineSeparator)) },
    effects: separator.reconfigure(EditorState.lineSeparator.of(lineSeparator)),
    userEvent,
    selection: { anchor: 0 },
    scrollIntoView: true,
  });
}

// The text with its own line breaks (the document's toString would join its lines with LF).
export const documentText = (view) => view.state.sliceDoc();

// The playground page: the editor, the preview, the diagnostics list, share links and the
// examples menu. Compiling happens in worker.js so that typing never waits for it.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { EditorState } from '@codemirror/state';
import { setDiagnostics } from '@codemirror/lint';
import {
  drawSelection, EditorView, highlightActiveLine, keymap, lineNumbers,
} from '@codemirror/view';
import { examples } from './examples.js';
import { decodeShareFragment, encodeShareFragment } from './share.js';
import { zorviHighlighting, zorviLanguage } from './zorvi-language.js';

const elements = {
  editor: document.getElementById('editor'),
  examples: document.getElementById('examples'),
  unsafe: document.getElementById('unsafe'),
  showSource: document.getElementById('show-source'),
  share: document.getElementById('share'),
  status: document.getElementById('status'),
  diagnostics: document.getElementById('diagnostics'),
  preview: document.getElementById('preview'),
  htmlSource: document.getElementById('html-source'),
  previewNote: document.getElementById('preview-note'),
};

// The preview's document: no script, no network, whatever the HTML holds. The iframe's empty
// sandbox already stops scripts; the policy also keeps the preview from loading anything from
// the network (images show their alt text unless they are data: URLs).
const PREVIEW_HEAD = '<!doctype html><html><head><meta charset="utf-8">'
  + '<meta http-equiv="Content-Security-Policy" content="default-src \'none\'; style-src \'unsafe-inline\'; img-src data:">'
  + '<meta name="color-scheme" content="light dark">'
  + '<style>body{font:16px/1.5 system-ui,sans-serif;margin:1rem;word-wrap:break-word}'
  // Blocks out of view are laid out only when scrolled to: a large preview loads faster.
  + 'body>*{content-visibility:auto;contain-intrinsic-size:auto 1.5em}</style>'
  + '</head><body>';
const PREVIEW_TAIL = '</body></html>';

// ---- Compiling in the worker: at most one request in flight, and only the newest waits. ----

const worker = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });
let documentVersion = 0;
let busy = false;
let waiting = false;

function requestCompile() {
  if (busy) {
    waiting = true;
    return;
  }
  busy = true;
  waiting = false;
  worker.postMessage({
    version: documentVersion,
    text: view.state.doc.toString(),
    unsafe: elements.unsafe.checked,
  });
}

worker.onmessage = ({ data: reply }) => {
  busy = false;
  if (reply.failure) {
    elements.status.textContent = `Compiler failed: ${reply.failure}`;
  } else {
    showReply(reply);
  }
  if (waiting) requestCompile();
};

// Each new srcdoc is a navigation of the preview, which for a large document takes longer than
// a compile; a navigation cut short by the next one shows nothing, so while one is loading only
// the newest HTML waits for it to finish.
let previewLoading = false;
let previewWaiting = null;

function showPreview(html) {
  if (previewLoading) {
    previewWaiting = html;
    return;
  }
  previewLoading = true;
  previewWaiting = null;
  elements.preview.srcdoc = PREVIEW_HEAD + html + PREVIEW_TAIL;
}

elements.preview.addEventListener('load', () => {
  previewLoading = false;
  if (previewWaiting !== null) showPreview(previewWaiting);
});

function showReply(reply) {
  if (reply.ok) {
    showPreview(reply.html);
    elements.htmlSource.textContent = reply.html;
  }
  elements.preview.classList.toggle('stale', !reply.ok);
  elements.previewNote.textContent = reply.ok ? '' : '(of the last text without errors)';
  elements.preview.dataset.version = String(reply.version);
  // Diagnostics hold positions in the text that was compiled; a newer text gets its own.
  if (reply.version !== documentVersion) return;
  showDiagnostics(reply.diagnostics, reply.truncated);
  const count = reply.diagnostics.length;
  elements.status.textContent = reply.ok
    ? `Compiled in ${reply.compileMs.toFixed(1)} ms`
    : `${count}${reply.truncated ? '+' : ''} error${count === 1 ? '' : 's'}`;
}

function showDiagnostics(diagnostics, truncated) {
  const text = view.state.doc;
  view.dispatch(setDiagnostics(view.state, diagnostics.map((diagnostic) => ({
    from: diagnostic.from,
    // An underlined line break shows nothing: mark the end of the line instead.
    to: /^[\r\n]*$/.test(text.sliceString(diagnostic.from, diagnostic.to)) ? diagnostic.from : diagnostic.to,
    severity: 'error',
    message: diagnostic.hint ? `${diagnostic.message} (${diagnostic.hint})` : diagnostic.message,
  }))));
  const items = diagnostics.map((diagnostic) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    const place = document.createElement('span');
    place.className = 'diagnostic-place';
    place.textContent = `${diagnostic.line}:${diagnostic.column}`;
    const message = document.createElement('span');
    message.className = 'diagnostic-message';
    message.textContent = diagnostic.message;
    button.append(place, message);
    if (diagnostic.hint) {
      const hint = document.createElement('span');
      hint.className = 'diagnostic-hint';
      hint.textContent = diagnostic.hint;
      button.append(hint);
    }
    button.setAttribute('aria-label', `Line ${diagnostic.line}, column ${diagnostic.column}: `
      + `${diagnostic.message}${diagnostic.hint ? ` ${diagnostic.hint}` : ''}. Go to the error.`);
    button.addEventListener('click', () => {
      view.dispatch({ selection: { anchor: diagnostic.from }, scrollIntoView: true });
      view.focus();
    });
    item.append(button);
    return item;
  });
  if (truncated) {
    const more = document.createElement('li');
    more.className = 'none';
    more.textContent = 'More errors follow; fix these first.';
    items.push(more);
  }
  if (items.length === 0) {
    const none = document.createElement('li');
    none.className = 'none';
    none.textContent = 'No errors.';
    items.push(none);
  }
  elements.diagnostics.replaceChildren(...items);
}

// ---- The editor ----

const editorTheme = EditorView.theme({
  '.cm-gutters': { background: 'var(--surface)', color: 'var(--muted)', borderRight: '1px solid var(--border)' },
  '.cm-activeLine': { background: 'color-mix(in srgb, var(--accent) 7%, transparent)' },
  '&.cm-focused .cm-cursor': { borderLeftColor: 'var(--text)' },
  '.cm-selectionBackground, &.cm-focused .cm-selectionBackground': {
    background: 'color-mix(in srgb, var(--accent) 30%, transparent) !important',
  },
});

const view = new EditorView({
  parent: elements.editor,
  state: EditorState.create({
    doc: initialDocument(),
    extensions: [
      lineNumbers(),
      history(),
      drawSelection(),
      highlightActiveLine(),
      keymap.of([...defaultKeymap, ...historyKeymap]),
      zorviLanguage,
      zorviHighlighting,
      editorTheme,
      EditorView.lineWrapping,
      EditorView.contentAttributes.of({ 'aria-label': 'Zorvi source' }),
      EditorView.updateListener.of((update) => {
        if (!update.docChanged) return;
        documentVersion++;
        requestCompile();
      }),
    ],
  }),
});

function setDocument(text) {
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
}

function initialDocument() {
  return decodeShareFragment(location.hash) ?? examples[0].source;
}

// ---- Controls ----

for (const [index, example] of examples.entries()) {
  elements.examples.add(new Option(example.name, String(index)));
}
elements.examples.addEventListener('change', () => {
  setDocument(examples[Number(elements.examples.value)].source);
});

elements.unsafe.addEventListener('change', requestCompile);

elements.showSource.addEventListener('click', () => {
  const showing = elements.showSource.getAttribute('aria-pressed') !== 'true';
  elements.showSource.setAttribute('aria-pressed', String(showing));
  elements.showSource.textContent = showing ? 'Show preview' : 'Show HTML source';
  elements.preview.hidden = showing;
  elements.htmlSource.hidden = !showing;
});

elements.share.addEventListener('click', async () => {
  const fragment = encodeShareFragment(view.state.doc.toString());
  window.history.replaceState(null, '', fragment);
  try {
    await navigator.clipboard.writeText(location.href);
    elements.status.textContent = 'Share link copied';
  } catch {
    elements.status.textContent = 'Share link is in the address bar';
  }
});

window.addEventListener('hashchange', () => {
  const text = decodeShareFragment(location.hash);
  if (text !== null && text !== view.state.doc.toString()) setDocument(text);
});

requestCompile();

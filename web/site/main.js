// The playground page: wires the editor, the compiler thread (worker.js), the preview and the
// HTML source view, the diagnostics, storage, share links, files, shortcuts and the layout.
import { ChangeSet } from '@codemirror/state';
import { showColours } from './colours.js';
import { showDiagnostics } from './diagnostics.js';
import { createEditor, documentText, setDocument } from './editor.js';
import { examples } from './examples.js';
import { acceptDroppedFiles, download, readSourceFile, withExtension } from './files.js';
import {
  applyTheme, onSystemThemeChange, setUpMenu, setUpSplitter, setUpTabs,
} from './layout.js';
import { createPreview } from './preview.js';
import {
  decodeShareFragment, encodeShareFragment, isShareFragment, MAX_LINK_LENGTH,
} from './share.js';
import { createSourceView } from './source-view.js';
import { loadDocument, loadSettings, saveDocument, saveSettings } from './storage.js';

const $ = (id) => document.getElementById(id);
const elements = {
  examples: $('examples'), unsafe: $('unsafe'), share: $('share'), status: $('status'),
  diagnostics: $('diagnostics'), preview: $('preview'), previewNote: $('preview-note'),
  previewMessage: $('preview-message'), viewPreview: $('view-preview'), viewSource: $('view-source'),
  htmlSource: $('html-source'), theme: $('theme'), fileInput: $('file-input'), errorCount: $('error-count'),
};

const settings = { unsafe: false, view: 'preview', theme: 'system', split: 50, pane: 'source', ...loadSettings() };
const remember = (changes) => saveSettings(Object.assign(settings, changes));
// A message the visitor caused (a share, a file) stays until the text changes; the compile's
// own status never replaces it.
let messageVersion = -1;
const say = (text) => {
  elements.status.textContent = text;
  messageVersion = documentVersion;
};

// ---- The first text: a share link's, else the saved one, else the first example. ----

// True while the text is a share link's that the visitor has not edited: it is not saved, so
// opening a link never overwrites the saved document.
let fromLink = false;
let fileName = 'document.zv';

function clearFragment() {
  if (location.hash) window.history.replaceState(null, '', location.pathname + location.search);
}

async function textOfLink(fragment) {
  try {
    return await decodeShareFragment(fragment);
  } catch {
    say('This share link is damaged: it holds no document.');
    return null;
  }
}

async function firstText() {
  if (isShareFragment(location.hash)) {
    const text = await textOfLink(location.hash);
    if (text !== null) {
      fromLink = true;
      return text;
    }
    clearFragment();
  }
  return loadDocument() ?? examples[0].source;
}

// ---- Compiling in the worker: at most one request in flight, and only the newest waits. ----

const worker = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });
let documentVersion = 0;
let busy = false;
let waiting = false;
// The edits made since the text in flight was sent: they carry its positions to the editor's.
let sinceSent = null;
let lastHtml = null;
let compiledOnce = false;
let repliedVersion = -1;

function requestCompile() {
  if (busy) {
    waiting = true;
    return;
  }
  busy = true;
  waiting = false;
  sinceSent = ChangeSet.empty(view.state.doc.length);
  worker.postMessage({ version: documentVersion, text: documentText(view), unsafe: elements.unsafe.checked });
}

function showPreviewMessage(text) {
  elements.previewMessage.textContent = text;
  elements.previewMessage.hidden = text === '';
  elements.preview.classList.toggle('replaced', text !== '');
}

function compilerFailed(reason) {
  showPreviewMessage(`The compiler could not be loaded, so nothing can be compiled (${reason}). `
    + 'Reload the page to try again.');
  say('Compiler not loaded');
}

worker.onerror = (event) => compilerFailed(event.message || 'the compiler thread did not start');

worker.onmessage = ({ data: reply }) => {
  busy = false;
  repliedVersion = reply.version;
  if (reply.loadFailure) {
    compilerFailed(reply.loadFailure);
    return;
  }
  if (reply.failure) say(`Compiler failed: ${reply.failure}`);
  else showReply(reply);
  if (waiting) requestCompile();
};

function showHtml(html) {
  if (settings.view === 'source') sourceView.show(html);
  else preview.show(html);
}

function showReply(reply) {
  const moved = sinceSent;
  const place = (position) => moved.mapPos(position);
  if (reply.ok) {
    lastHtml = reply.html;
    compiledOnce = true;
    showHtml(reply.html);
    showPreviewMessage('');
  } else if (!compiledOnce) {
    showPreviewMessage('The text has errors, so there is nothing to preview yet. '
      + 'The diagnostics list each error and how to fix it.');
  }
  elements.preview.classList.toggle('stale', !reply.ok);
  elements.previewNote.textContent = !reply.ok && compiledOnce ? '(of the last text without errors)' : '';
  elements.preview.dataset.version = String(reply.version);
  showColours(view, reply.colours, moved);
  const diagnostics = reply.diagnostics.map((diagnostic) => ({
    ...diagnostic,
    from: place(diagnostic.from),
    to: place(diagnostic.to),
    fixes: diagnostic.fixes.map((fix) => ({ ...fix, from: place(fix.from), to: place(fix.to) })),
  }));
  showDiagnostics(view, elements.diagnostics, diagnostics, reply.truncated);
  const count = diagnostics.length;
  elements.errorCount.textContent = count ? `(${count}${reply.truncated ? '+' : ''})` : '';
  if (reply.version === documentVersion && messageVersion !== documentVersion) {
    elements.status.textContent = (reply.ok ? `Compiled in ${reply.compileMs.toFixed(1)} ms`
      : `${count}${reply.truncated ? '+' : ''} error${count === 1 ? '' : 's'}`);
  }
}

// ---- Keeping the text ----

let saveTimer = 0;
function saveNow() {
  clearTimeout(saveTimer);
  saveTimer = 0;
  if (fromLink) return;
  if (!saveDocument(documentText(view))) {
    say('This document is too large for the browser\'s storage: save it as a .zv file to keep it');
  }
}

function textChanged(update) {
  documentVersion++;
  if (sinceSent) sinceSent = sinceSent.compose(update.changes);
  requestCompile();
  syncExampleMenu();
  const fromShareLink = update.transactions.some((transaction) => transaction.isUserEvent('load.link'));
  if (fromShareLink) return;
  // The visitor's own text from now on: a reload shows it, not the link it came from.
  fromLink = false;
  clearFragment();
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveNow, 300);
}

window.addEventListener('pagehide', () => {
  if (saveTimer) saveNow();
});
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden' && saveTimer) saveNow();
});

// ---- The editor, the preview and the source view ----

const view = createEditor({
  parent: $('editor'),
  text: await firstText(),
  onChange: textChanged,
});
const preview = createPreview({ frame: elements.preview, linkStatus: $('link-target') });
const sourceView = createSourceView(elements.htmlSource);

// A handle for the browser's console and the page's tests: the exact text and HTML.
window.playground = Object.freeze({
  get text() {
    return documentText(view);
  },
  get html() {
    return lastHtml;
  },
  get lineSeparator() {
    return view.state.lineBreak;
  },
  // What the HTML source view holds.
  get shownSource() {
    return sourceView.view.state.sliceDoc();
  },
  // True once the text as it is now has been compiled and shown.
  get idle() {
    return !busy && repliedVersion === documentVersion && !preview.loading;
  },
});

// ---- Controls ----

const CUSTOM = 'custom';
elements.examples.add(new Option('Custom', CUSTOM));
for (const [index, example] of examples.entries()) elements.examples.add(new Option(example.name, String(index)));

function syncExampleMenu() {
  const length = view.state.doc.length;
  const index = examples.findIndex((example) => example.source.length === length
    && example.source === documentText(view));
  elements.examples.value = index < 0 ? CUSTOM : String(index);
  elements.examples.options[0].disabled = index >= 0;
}
syncExampleMenu();

elements.examples.addEventListener('change', () => {
  const example = examples[Number(elements.examples.value)];
  if (example) setDocument(view, example.source, 'load.example');
});

elements.unsafe.checked = Boolean(settings.unsafe);
elements.unsafe.addEventListener('change', () => {
  remember({ unsafe: elements.unsafe.checked });
  requestCompile();
});

function setView(name) {
  const source = name === 'source';
  remember({ view: name });
  elements.viewPreview.setAttribute('aria-pressed', String(!source));
  elements.viewSource.setAttribute('aria-pressed', String(source));
  elements.preview.hidden = source;
  elements.htmlSource.hidden = !source;
  if (lastHtml !== null) showHtml(lastHtml);
}
setView(settings.view === 'source' ? 'source' : 'preview');
elements.viewPreview.addEventListener('click', () => setView('preview'));
elements.viewSource.addEventListener('click', () => setView('source'));

function setTheme(theme) {
  remember({ theme });
  elements.theme.value = theme;
  preview.setColorScheme(applyTheme(theme));
}
setTheme(settings.theme);
elements.theme.addEventListener('change', () => setTheme(elements.theme.value));
onSystemThemeChange(() => setTheme(settings.theme));

setUpSplitter($('splitter'), $('panes'), settings.split, (split) => remember({ split }));
const showPane = setUpTabs(document.querySelectorAll('.tab'), document.body, settings.pane, (pane) => {
  remember({ pane });
  if (pane === 'source') view.focus();
});
setUpMenu($('menu-toggle'), $('more'));

// ---- Sharing ----

async function share() {
  const text = documentText(view);
  const fragment = await encodeShareFragment(text);
  const link = location.origin + location.pathname + location.search + fragment;
  if (link.length > MAX_LINK_LENGTH) {
    say(`Not shared: the link would be ${link.length.toLocaleString('en')} characters, more than a browser `
      + `opens (${MAX_LINK_LENGTH.toLocaleString('en')}). Save the document as a .zv file instead.`);
    return;
  }
  // Only the text's own changes clear the fragment, and this is not one.
  window.history.replaceState(null, '', fragment);
  try {
    await navigator.clipboard.writeText(link);
    say(`Share link copied (${link.length.toLocaleString('en')} characters), and in the address bar`);
  } catch {
    say('Share link is in the address bar (the clipboard refused it)');
  }
}
elements.share.addEventListener('click', share);

window.addEventListener('hashchange', async () => {
  if (!isShareFragment(location.hash)) return;
  const text = await textOfLink(location.hash);
  if (text === null || text === documentText(view)) return;
  saveNow();
  fromLink = true;
  setDocument(view, text, 'load.link');
});

// ---- Files ----

async function openFile(file) {
  try {
    const text = await readSourceFile(file);
    fileName = file.name;
    setDocument(view, text, 'load.file');
    say(`Opened ${file.name}`);
  } catch (error) {
    say(error.message);
  }
}

const openPicker = () => elements.fileInput.click();
elements.fileInput.addEventListener('change', () => {
  const [file] = elements.fileInput.files;
  if (file) openFile(file);
  elements.fileInput.value = '';
});
acceptDroppedFiles($('drop-zone'), openFile);

function saveSource() {
  download(withExtension(fileName, '.zv'), documentText(view), 'text/plain');
  say(`Saved ${withExtension(fileName, '.zv')}`);
}

function noHtml() {
  if (lastHtml !== null) return false;
  say('There is no HTML yet: the text has errors');
  return true;
}

async function copyHtml() {
  if (noHtml()) return;
  try {
    await navigator.clipboard.writeText(lastHtml);
    say(elements.preview.classList.contains('stale') ? 'Copied the HTML of the last text without errors' : 'HTML copied');
  } catch {
    say('The clipboard refused the HTML; download it instead');
  }
}

function downloadHtml() {
  if (noHtml()) return;
  download(withExtension(fileName, '.html'), lastHtml, 'text/html');
  say(`Saved ${withExtension(fileName, '.html')}`);
}

$('open').addEventListener('click', openPicker);
$('save').addEventListener('click', saveSource);
$('copy-html').addEventListener('click', copyHtml);
$('download-html').addEventListener('click', downloadHtml);

// ---- Shortcuts and their list ----

// The list of errors: its first error's button (or the list itself), on a phone behind its tab.
function goToErrors() {
  showPane('errors');
  (elements.diagnostics.querySelector('button') ?? elements.diagnostics).focus();
}

const helpDialog = $('help-dialog');
$('help').addEventListener('click', () => helpDialog.showModal());

// Keys as `[Shift-]key` with a letter in lower case, pressed with Ctrl or Cmd.
const shortcuts = {
  s: saveSource,
  o: openPicker,
  Enter: share,
  'Shift-h': () => setView(settings.view === 'source' ? 'preview' : 'source'),
  'Shift-m': goToErrors,
};
document.addEventListener('keydown', (event) => {
  if (event.key === 'F1') {
    event.preventDefault();
    if (!helpDialog.open) helpDialog.showModal();
    return;
  }
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  const action = shortcuts[`${event.shiftKey ? 'Shift-' : ''}${key}`];
  if (!action) return;
  event.preventDefault();
  event.stopPropagation();
  action();
}, true);

// ---- Offline ----

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').catch(() => {
    // Without a service worker the page still works; it just needs the server to load.
  });
}

requestCompile();

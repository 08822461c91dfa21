// What the playground keeps in localStorage: the document as typed, and the settings (unsafe
// output, the view, the theme, the pane sizes). A browser that refuses to store just keeps
// nothing; `saveDocument` says whether the text was kept.
const DOCUMENT_KEY = 'zorvi-playground.document';
const SETTINGS_KEY = 'zorvi-playground.settings';

function read(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function loadDocument() {
  return read(DOCUMENT_KEY);
}

export function saveDocument(text) {
  try {
    localStorage.setItem(DOCUMENT_KEY, text);
    return true;
  } catch {
    return false;
  }
}

export function loadSettings() {
  try {
    return { ...JSON.parse(read(SETTINGS_KEY) ?? '{}') };
  } catch {
    return {};
  }
}

export function saveSettings(settings) {
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(settings));
  } catch {
    // Settings are a convenience; without storage they last as long as the page.
  }
}

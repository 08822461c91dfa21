// Files in and out of the playground: a .zv opened from the picker or dropped on the page, the
// source saved as .zv and the HTML downloaded as .html, all as the exact bytes.

// A file's text; a file that is not UTF-8 cannot be edited here and is refused.
export async function readSourceFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch {
    throw new Error(`${file.name} is not UTF-8 text, so it cannot be edited here`);
  }
}

export function download(name, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

// The name of a download beside `name`: the same base with another extension.
export function withExtension(name, extension) {
  return `${name.replace(/\.[^./\\]*$/, '') || 'document'}${extension}`;
}

// Calls `open(file)` for a file dropped anywhere on the page, showing `zone` while one is held
// over it. Text and links dropped into the editor are the editor's own business.
export function acceptDroppedFiles(zone, open) {
  let depth = 0;
  const holdsFiles = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
  window.addEventListener('dragenter', (event) => {
    if (!holdsFiles(event)) return;
    depth++;
    zone.hidden = false;
  });
  window.addEventListener('dragleave', (event) => {
    if (!holdsFiles(event)) return;
    depth = Math.max(0, depth - 1);
    if (depth === 0) zone.hidden = true;
  });
  window.addEventListener('dragover', (event) => {
    if (holdsFiles(event)) event.preventDefault();
  }, true);
  window.addEventListener('drop', (event) => {
    if (!holdsFiles(event)) return;
    event.preventDefault();
    event.stopPropagation();
    depth = 0;
    zone.hidden = true;
    const [file] = event.dataTransfer.files;
    if (file) open(file);
  }, true);
}

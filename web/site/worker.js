// The playground's compiler thread: compiles each document it is sent and answers with the HTML
// or with every diagnostic and its fixes, plus the colour ranges of the compiler's walk, all
// with ranges converted from byte offsets to UTF-16 indexes for the editor.
import * as zorvi from 'zorvi';
import { utf16Indexes } from './positions.js';
import { styleRanges } from './walk-styles.js';

function diagnosticsOf(text) {
  const { diagnostics, truncated } = zorvi.check(text);
  const offsets = [];
  for (const diagnostic of diagnostics) {
    offsets.push(diagnostic.offset, diagnostic.endOffset);
    for (const fix of diagnostic.fixes) offsets.push(fix.offset, fix.endOffset);
  }
  const indexes = utf16Indexes(text, offsets);
  let next = 0;
  return {
    truncated,
    diagnostics: diagnostics.map((diagnostic) => ({
      ...diagnostic,
      from: indexes[next++],
      to: indexes[next++],
      fixes: diagnostic.fixes.map((fix) => ({ ...fix, from: indexes[next++], to: indexes[next++] })),
    })),
  };
}

// The editor's colours: the ranges of the nodes the compiler's own walk finds.
function coloursOf(text) {
  const { nodes } = zorvi.walk(text, { recover: true });
  return styleRanges(text, nodes, utf16Indexes);
}

self.onmessage = async ({ data: { version, text, unsafe } }) => {
  try {
    await zorvi.ready;
  } catch (error) {
    self.postMessage({ version, loadFailure: String(error && error.message ? error.message : error) });
    return;
  }
  try {
    const started = performance.now();
    const compiled = zorvi.compile(text, { unsafe });
    const reply = { version, ok: compiled.ok, html: compiled.ok ? compiled.html : null };
    reply.compileMs = performance.now() - started;
    Object.assign(reply, compiled.ok ? { diagnostics: [], truncated: false } : diagnosticsOf(text));
    reply.colours = coloursOf(text);
    self.postMessage(reply, [reply.colours.buffer]);
  } catch (error) {
    self.postMessage({ version, failure: String(error && error.message ? error.message : error) });
  }
};

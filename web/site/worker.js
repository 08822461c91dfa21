// The playground's compiler thread: compiles each document it is sent and answers with the HTML
// or with every diagnostic, its range converted to UTF-16 indexes for the editor.
import * as zorvi from 'zorvi';
import { utf16Indexes } from './positions.js';

function diagnosticsOf(text) {
  const { diagnostics, truncated } = zorvi.check(text);
  const ends = diagnostics.flatMap((diagnostic) => [diagnostic.offset, diagnostic.endOffset]);
  const indexes = utf16Indexes(text, ends);
  return {
    truncated,
    diagnostics: diagnostics.map((diagnostic, index) => ({
      ...diagnostic,
      from: indexes[2 * index],
      to: indexes[2 * index + 1],
    })),
  };
}

self.onmessage = async ({ data: { version, text, unsafe } }) => {
  try {
    await zorvi.ready;
    const started = performance.now();
    const compiled = zorvi.compile(text, { unsafe });
    const reply = { version, ok: compiled.ok, html: compiled.ok ? compiled.html : null };
    reply.compileMs = performance.now() - started;
    Object.assign(reply, compiled.ok ? { diagnostics: [], truncated: false } : diagnosticsOf(text));
    self.postMessage(reply);
  } catch (error) {
    self.postMessage({ version, failure: String(error && error.message ? error.message : error) });
  }
};

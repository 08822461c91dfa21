// The body of the package's entry points (web/assemble.mjs puts each platform's lines before it
// and the exports after it): the JavaScript face of the C API in zorvi.h.
// Expects in scope `createZorviModule` (the Emscripten loader), `loadDefaultWasm()` (a Promise of
// the wasm beside the package: bytes, a Response or a WebAssembly.Module) and `loadWasmURL(url)`
// (the same from a URL), and defines `zorvi`, the package's exports.

const OPT_UNSAFE = 1;
const OPT_RECOVER = 2;
const OPT_VALID_UTF8 = 4;
const ERROR_KINDS = ['none', 'syntax', 'empty_source', 'no_statement', 'invalid_utf8', 'write'];
const NODE_KINDS = ['paragraph', 'heading', 'list', 'comment', 'list_item', 'bold', 'italic', 'text',
  'code', 'image', 'link'];
// 32-bit word indexes of the zorvi_diagnostic and zorvi_fix fields (pinned by
// web/diagnostic_layout.cpp), and of a node's words (web/wasm_exports.cpp).
const DIAGNOSTIC_WORDS = {
  kind: 0, message: 1, line: 2, column: 3, offset: 4, endOffset: 5, hint: 6, hasOpening: 7,
  openingLine: 8, openingColumn: 9, openingOffset: 10, code: 11, fixes: 12, fixCount: 13,
};
const FIX_WORDS = { offset: 0, endOffset: 1, replacement: 2, replacementLength: 3, description: 4, preferred: 5 };
const FIX_SIZE = 24;
const WORDS_PER_NODE = 11;
const DEFAULT_MAX_ERRORS = 20; // ZORVI_DEFAULT_MAX_ERRORS, the library's one default
// What a call allocates besides the source (and a compile's HTML buffer), against the UTF-8
// source's size, reserved before it in one growth: a walk's nodes take about twice it.
const CALLS = {
  compile: { room: 0.25, html: 1 },
  check: { room: 0.25, html: 0 },
  walk: { room: 4, html: 0 },
};

const encoder = new TextEncoder();
// ignoreBOM keeps a leading U+FEFF: the text is given back exactly as the module wrote it.
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });

// Node.js's Buffer makes a string of one-byte text or of UTF-16 with one copy, several times
// faster than it decodes UTF-8, and writes a string's UTF-16 faster than it encodes UTF-8; the
// module converts between the two. Browsers use TextDecoder and TextEncoder.
const NodeBuffer = typeof globalThis.Buffer === 'function' && typeof globalThis.process === 'object'
  && typeof globalThis.process.versions?.node === 'string' ? globalThis.Buffer : null;

let wasm = null;
let loading = null;
let loadFailure = null;
let scratchWord = 0; // two words of wasm memory for out-parameters

function runtime() {
  if (wasm) return wasm;
  if (loadFailure) {
    throw new Error(`zorvi: the WebAssembly module failed to load: ${loadFailure.message}`, {
      cause: loadFailure,
    });
  }
  if (loading) throw new Error('zorvi: the WebAssembly module is still loading; await zorvi.ready first');
  throw new Error('zorvi: the WebAssembly module is not loaded; await zorvi.ready or zorvi.initialize() first');
}

// Starts the runtime over a compiled module. The instance is made at once, so this is
// synchronous, which initializeSync needs; the module is small enough for any thread.
function start(compiled) {
  const module = {
    instantiateWasm(imports, receive) {
      const instance = new WebAssembly.Instance(compiled, imports);
      receive(instance, compiled);
      return instance.exports;
    },
  };
  createZorviModule(module);
  if (!module.calledRun) throw new Error('the WebAssembly runtime did not start');
  scratchWord = module._malloc(8);
  if (!scratchWord) throw new Error('out of memory');
  wasm = module;
}

function isResponse(source) {
  return typeof Response === 'function' && source instanceof Response;
}

async function compileSource(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (isResponse(source)) {
    if (!source.ok) throw new Error(`zorvi.wasm: HTTP ${source.status}`);
    // Streaming compilation needs the wasm's own media type; a server without it gets the bytes.
    const type = source.headers.get('content-type') || '';
    if (typeof WebAssembly.compileStreaming === 'function' && type.startsWith('application/wasm')) {
      return WebAssembly.compileStreaming(source);
    }
    return WebAssembly.compile(await source.arrayBuffer());
  }
  return WebAssembly.compile(source);
}

function checkOptions(options) {
  if (options === undefined || options === null) return {};
  if (typeof options !== 'object') throw new TypeError('zorvi: the options must be an object');
  const given = ['wasmURL', 'wasmBytes', 'wasmModule'].filter((name) => options[name] !== undefined);
  if (given.length > 1) throw new TypeError(`zorvi: give one of ${given.join(', ')}, not several`);
  if (options.wasmModule !== undefined && !(options.wasmModule instanceof WebAssembly.Module)) {
    throw new TypeError('zorvi: wasmModule must be a WebAssembly.Module');
  }
  return options;
}

// Loads the module once: from wasmURL, wasmBytes or wasmModule, or from beside the package.
// Later calls without options give the same promise; a failed load may be tried again.
function initialize(options) {
  let given;
  try {
    given = checkOptions(options);
  } catch (error) {
    return Promise.reject(error);
  }
  const hasSource = Object.keys(given).some((name) => given[name] !== undefined);
  if (wasm || loading) {
    if (hasSource) return Promise.reject(new Error('zorvi: initialize was already called; call it once'));
    return wasm ? Promise.resolve() : loading;
  }
  loadFailure = null;
  const source = given.wasmModule || given.wasmBytes
    || (given.wasmURL !== undefined ? loadWasmURL(given.wasmURL) : loadDefaultWasm());
  loading = Promise.resolve(source)
    .then(compileSource)
    .then(start)
    .then(() => settleReady.resolve(), (error) => {
      loadFailure = error;
      loading = null;
      settleReady.reject(error);
      throw error;
    });
  return loading;
}

// The synchronous form, for workers and for code that already holds the module or its bytes.
function initializeSync(options) {
  const given = checkOptions(options);
  if (wasm) {
    if (given.wasmModule || given.wasmBytes) throw new Error('zorvi: initialize was already called; call it once');
    return;
  }
  if (loading) throw new Error('zorvi: the WebAssembly module is already loading; await zorvi.ready');
  if (!given.wasmModule && !given.wasmBytes) {
    throw new TypeError('zorvi: initializeSync needs wasmModule or wasmBytes');
  }
  try {
    start(given.wasmModule || new WebAssembly.Module(given.wasmBytes));
    loadFailure = null;
    settleReady.resolve();
  } catch (error) {
    loadFailure = error;
    settleReady.reject(error);
    throw error;
  }
}

// `ready` settles with the first load: a Promise that starts the default load when something
// first waits on it, so that importing the package does nothing by itself.
let settleReady = null;
class ReadyPromise extends Promise {
  static get [Symbol.species]() {
    return Promise;
  }

  then(onFulfilled, onRejected) {
    initialize().catch(() => {});
    return super.then(onFulfilled, onRejected);
  }
}
const ready = new ReadyPromise((resolve, reject) => {
  settleReady = { resolve, reject };
});
// A load that fails is reported by the call that started it and by compile's error, not also
// as an unhandled rejection of `ready`.
Promise.prototype.then.call(ready, undefined, () => {});

// A C++ exception that no catch in this build can stop (out of memory) reaches JavaScript as a
// number; it becomes the package's error.
function guarded(call) {
  try {
    return call();
  } catch (error) {
    if (typeof error === 'number') throw new Error('zorvi: out of memory');
    throw error;
  }
}

// `blockBytes` is the size of the block that holds the source, when it is more than the source.
function reserve(module, call, sourceBytes, blockBytes = sourceBytes) {
  const { room, html } = CALLS[call];
  const extra = Math.ceil(sourceBytes * room) + 4096 + (blockBytes - sourceBytes);
  if (!module._zorvi_wasm_reserve(sourceBytes, extra, html)) {
    throw new Error('zorvi: out of memory');
  }
}

// The source as UTF-8 in wasm memory, for the length of one call. A JavaScript string always
// encodes to valid UTF-8 (lone surrogates become U+FFFD), so the library may skip its own check;
// bytes from elsewhere are checked. The memory grows once, for the source and what `kind` of
// call allocates.
function withSource(text, kind, call) {
  const module = runtime();
  let pointer = 0;
  let length;
  let flags = 0;
  return guarded(() => {
    try {
      if (typeof text === 'string' && NodeBuffer) {
        // The code units go to the end of one block, and the module encodes them as UTF-8 into
        // its start: the block holds three bytes a unit, which no UTF-8 of them exceeds.
        const units = text.length;
        const offset = units + (units & 1);
        const capacity = offset + 2 * units;
        reserve(module, kind, units + (units >> 1) + 16, capacity);
        pointer = module._malloc(capacity || 1);
        if (!pointer) throw new Error('zorvi: out of memory');
        NodeBuffer.from(module.HEAPU8.buffer, pointer + offset, 2 * units).write(text, 0, 'utf16le');
        length = module._zorvi_wasm_utf8_of_utf16(pointer + offset, units, pointer);
        flags = OPT_VALID_UTF8;
      } else if (typeof text === 'string') {
        // Most text needs little more than a byte a character; what does not fit is encoded
        // into a second, large enough block.
        let capacity = text.length + (text.length >> 1) + 16;
        reserve(module, kind, capacity);
        pointer = module._malloc(capacity);
        if (!pointer) throw new Error('zorvi: out of memory');
        let { read, written } = encoder.encodeInto(text, module.HEAPU8.subarray(pointer, pointer + capacity));
        if (read < text.length) {
          capacity = written + 3 * (text.length - read);
          const larger = module._malloc(capacity);
          if (!larger) throw new Error('zorvi: out of memory');
          module.HEAPU8.copyWithin(larger, pointer, pointer + written);
          module._free(pointer);
          pointer = larger;
          written += encoder.encodeInto(text.substring(read),
            module.HEAPU8.subarray(pointer + written, pointer + capacity)).written;
        }
        length = written;
        flags = OPT_VALID_UTF8;
      } else if (text instanceof Uint8Array) {
        length = text.length;
        reserve(module, kind, length);
        pointer = module._malloc(length || 1);
        if (!pointer) throw new Error('zorvi: out of memory');
        module.HEAPU8.set(text, pointer);
      } else {
        throw new TypeError('zorvi: the source must be a string or a Uint8Array of UTF-8');
      }
      return call(module, pointer, length, flags);
    } finally {
      if (pointer) module._free(pointer);
    }
  });
}

// Memory may have grown during the last call, so every read takes the current buffer.
function word(module, address) {
  return module.HEAPU32[address >>> 2];
}

function readString(module, address, length) {
  const heap = module.HEAPU8;
  const end = length === undefined ? heap.indexOf(0, address) : address + length;
  return decoder.decode(heap.subarray(address, end));
}

function readFixes(module, address, count) {
  const fixes = [];
  for (let index = 0; index < count; index++) {
    const fix = address + index * FIX_SIZE;
    const field = (name) => word(module, fix + 4 * FIX_WORDS[name]);
    fixes.push({
      offset: field('offset'),
      endOffset: field('endOffset'),
      replacement: readString(module, field('replacement'), field('replacementLength')),
      description: readString(module, field('description')),
      preferred: field('preferred') !== 0,
    });
  }
  return fixes;
}

// The diagnostic's fields, added to `diagnostic` (a compile failure starts with `ok`).
function readDiagnostic(module, address, diagnostic = {}) {
  const field = (name) => word(module, address + 4 * DIAGNOSTIC_WORDS[name]);
  const kind = ERROR_KINDS[field('kind')] || 'syntax';
  diagnostic.kind = kind;
  diagnostic.code = field('code') ? readString(module, field('code')) : kind.replace('_', '-');
  diagnostic.message = readString(module, field('message'));
  diagnostic.line = field('line');
  diagnostic.column = field('column');
  diagnostic.offset = field('offset');
  diagnostic.endOffset = field('endOffset');
  if (field('hint')) diagnostic.hint = readString(module, field('hint'));
  if (field('hasOpening')) {
    diagnostic.opening = {
      line: field('openingLine'),
      column: field('openingColumn'),
      offset: field('openingOffset'),
    };
    // The name of earlier versions, kept out of enumeration and comparisons.
    Object.defineProperty(diagnostic, 'opened', { value: diagnostic.opening, writable: true, configurable: true });
  }
  diagnostic.fixes = readFixes(module, field('fixes'), field('fixCount'));
  return diagnostic;
}

// The HTML is read where the module wrote it, in a buffer that it keeps for the next call.
function compileWith(text, options, readHtml) {
  return withSource(text, 'compile', (module, pointer, length, flags) => {
    if (options && options.unsafe) flags |= OPT_UNSAFE;
    const failureWord = scratchWord + 4;
    const html = module._zorvi_wasm_compile(pointer, length, flags, scratchWord, failureWord);
    if (html) return { ok: true, html: readHtml(module, html, word(module, scratchWord)) };
    const result = word(module, failureWord);
    if (!result) throw new Error('zorvi: out of memory');
    try {
      return readDiagnostic(module, module._zorvi_result_diagnostic(result), { ok: false });
    } finally {
      module._zorvi_result_free(result);
    }
  });
}

// The HTML as a string. HTML that is all ASCII (the module looks) reads one byte a character;
// other HTML is read as the UTF-16 that the module writes from it.
function readHtml(module, address, length) {
  if (!NodeBuffer) return readString(module, address, length);
  const units = module._zorvi_wasm_utf16(address, length, scratchWord);
  const { buffer } = module.HEAPU8;
  if (!units) return NodeBuffer.from(buffer, address, length).toString('ascii');
  return NodeBuffer.from(buffer, units, 2 * word(module, scratchWord)).toString('utf16le');
}

function compile(text, options) {
  return compileWith(text, options, readHtml);
}

// The HTML as UTF-8 bytes, copied once out of wasm memory, for output that goes to a file or a
// socket: it skips building a JavaScript string.
function compileToBytes(text, options) {
  return compileWith(text, options, (module, address, length) => module.HEAPU8.slice(address, address + length));
}

function readDiagnostics(module, list) {
  const diagnostics = [];
  const count = module._zorvi_diagnostics_count(list);
  for (let index = 0; index < count; index++) {
    diagnostics.push(readDiagnostic(module, module._zorvi_diagnostics_at(list, index)));
  }
  return diagnostics;
}

function checkIn(module, pointer, length, flags, maxErrors) {
  const list = module._zorvi_check(pointer, length, flags, maxErrors);
  if (!list) throw new Error('zorvi: out of memory');
  try {
    return { diagnostics: readDiagnostics(module, list), truncated: module._zorvi_diagnostics_truncated(list) !== 0 };
  } finally {
    module._zorvi_diagnostics_free(list);
  }
}

function check(text, options = {}) {
  const maxErrors = options.maxErrors === undefined ? DEFAULT_MAX_ERRORS : options.maxErrors;
  if (!Number.isInteger(maxErrors) || maxErrors < 0) {
    throw new RangeError('zorvi: maxErrors must be a whole number, 0 for no limit');
  }
  return withSource(text, 'check', (module, pointer, length, flags) => {
    const { diagnostics, truncated } = checkIn(module, pointer, length, flags, maxErrors);
    return { ok: diagnostics.length === 0, diagnostics, truncated };
  });
}

// Nodes from the walk's words, each built once; spans only where the kind has them.
function readNodes(module, words, count) {
  const view = module.HEAPU32.subarray(words >>> 2, (words >>> 2) + count);
  const nodes = new Array(count / WORDS_PER_NODE);
  for (let at = 0, index = 0; at < count; at += WORDS_PER_NODE, index++) {
    const kind = NODE_KINDS[view[at]];
    const node = { kind, begin: view[at + 1], end: view[at + 2], depth: view[at + 3] };
    if (kind === 'heading') node.headingLevel = view[at + 4];
    if (kind === 'text' || kind === 'code' || kind === 'link' || kind === 'comment') {
      node.text = { offset: view[at + 5], length: view[at + 6] };
    }
    if (kind === 'image' || kind === 'link') {
      node.alt = { offset: view[at + 7], length: view[at + 8] };
      node.target = { offset: view[at + 9], length: view[at + 10] };
    }
    nodes[index] = node;
  }
  return nodes;
}

// The document's nodes in the order they are entered, parents first. With `recover`, the walk
// goes on at the next line after an error, and `diagnostics` holds every error it met.
function walk(text, options = {}) {
  return withSource(text, 'walk', (module, pointer, length, flags) => {
    const walkFlags = options.recover ? flags | OPT_RECOVER : flags;
    const handle = module._zorvi_wasm_walk_nodes(pointer, length, walkFlags);
    try {
      const words = module._zorvi_wasm_walk_words(handle, scratchWord);
      const nodes = readNodes(module, words, word(module, scratchWord));
      if (module._zorvi_wasm_walk_status(handle) === 0) return { ok: true, nodes, diagnostics: [] };
      const failure = module._zorvi_wasm_walk_failure(handle);
      if (!failure) throw new Error('zorvi: out of memory');
      if (!options.recover) return { ok: false, nodes, diagnostics: [readDiagnostic(module, failure)] };
      // A walk that recovers meets the errors that check finds, since it resumes at the same
      // lines. Finding them all is a second pass over the text: for a string, which cannot
      // change, it is made only for a caller who reads them (a highlighter wants the nodes alone).
      if (typeof text !== 'string') {
        return { ok: false, nodes, diagnostics: checkIn(module, pointer, length, flags, 0).diagnostics };
      }
      const result = { ok: false, nodes };
      Object.defineProperty(result, 'diagnostics', {
        enumerable: true,
        configurable: true,
        get() {
          const { diagnostics } = check(text, { maxErrors: 0 });
          Object.defineProperty(result, 'diagnostics', { value: diagnostics, enumerable: true, writable: true });
          return diagnostics;
        },
      });
      return result;
    } finally {
      module._zorvi_wasm_walk_free(handle);
    }
  });
}

const version = ZORVI_PACKAGE_VERSION;

function isReady() {
  return wasm !== null;
}

const zorvi = { ready, version, isReady, initialize, initializeSync, compile, compileToBytes, check, walk };

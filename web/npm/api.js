// The body of the package's index.js and index.mjs (web/assemble.mjs puts the loader's import
// before it and the exports after it): the JavaScript face of the C API in zorvi.h.
// Expects `createZorviModule` (the Emscripten loader) and `loadWasmBytes` (an async function
// giving the bytes of zorvi.wasm) in scope, and defines `zorvi`, the package's exports.

const OPT_UNSAFE = 1;
const OPT_VALID_UTF8 = 4;
const ERROR_KINDS = ['none', 'syntax', 'empty_source', 'no_statement', 'invalid_utf8', 'write'];
// 32-bit word indexes of the zorvi_diagnostic fields (pinned by web/diagnostic_layout.cpp).
const DIAGNOSTIC_FIELDS = {
  kind: 0, message: 1, line: 2, column: 3, offset: 4, endOffset: 5, hint: 6, hasOpening: 7,
  openingLine: 8, openingColumn: 9, openingOffset: 10,
};
const DEFAULT_MAX_ERRORS = 100;

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8');

let wasm = null;
let loadFailure = null;
let scratchWord = 0; // four bytes of wasm memory for out-parameters

function runtime() {
  if (wasm) return wasm;
  if (loadFailure) {
    throw new Error(`zorvi: the WebAssembly module failed to load: ${loadFailure.message}`, {
      cause: loadFailure,
    });
  }
  throw new Error('zorvi: the WebAssembly module is still loading; await zorvi.ready first');
}

// A JavaScript string always encodes to valid UTF-8 (lone surrogates become U+FFFD), so the
// library may skip its own check; bytes from elsewhere are checked.
function sourceBytes(text) {
  if (typeof text === 'string') return { bytes: encoder.encode(text), validated: true };
  if (text instanceof Uint8Array) return { bytes: text, validated: false };
  throw new TypeError('zorvi: the source must be a string or a Uint8Array of UTF-8');
}

// Copies the source into wasm memory for the length of one call.
function withSource(text, call) {
  const module = runtime();
  const { bytes, validated } = sourceBytes(text);
  const pointer = module._malloc(bytes.length || 1);
  if (!pointer) throw new Error('zorvi: out of memory');
  try {
    module.HEAPU8.set(bytes, pointer);
    return call(module, pointer, bytes.length, validated ? OPT_VALID_UTF8 : 0);
  } finally {
    module._free(pointer);
  }
}

// Memory may have grown during the last call, so every read takes the current buffer.
function word(module, address) {
  return new DataView(module.HEAPU8.buffer).getUint32(address, true);
}

function readString(module, address, length) {
  const heap = module.HEAPU8;
  const end = length === undefined ? heap.indexOf(0, address) : address + length;
  return decoder.decode(heap.subarray(address, end));
}

function readDiagnostic(module, address) {
  const field = (name) => word(module, address + 4 * DIAGNOSTIC_FIELDS[name]);
  const diagnostic = {
    kind: ERROR_KINDS[field('kind')] || 'syntax',
    message: readString(module, field('message')),
    line: field('line'),
    column: field('column'),
    offset: field('offset'),
    endOffset: field('endOffset'),
  };
  if (field('hint')) diagnostic.hint = readString(module, field('hint'));
  if (field('hasOpening')) {
    diagnostic.opened = {
      line: field('openingLine'),
      column: field('openingColumn'),
      offset: field('openingOffset'),
    };
  }
  return diagnostic;
}

function compile(text, options = {}) {
  return withSource(text, (module, pointer, length, flags) => {
    if (options.unsafe) flags |= OPT_UNSAFE;
    const result = module._zorvi_compile(pointer, length, flags);
    if (!result) throw new Error('zorvi: out of memory');
    try {
      if (module._zorvi_result_ok(result)) {
        const html = module._zorvi_result_html(result, scratchWord);
        return { ok: true, html: readString(module, html, word(module, scratchWord)) };
      }
      const { message, line, column, offset, hint, opened } = readDiagnostic(
        module, module._zorvi_result_diagnostic(result));
      const failure = { ok: false, message, line, column, offset };
      if (hint !== undefined) failure.hint = hint;
      if (opened !== undefined) failure.opened = opened;
      return failure;
    } finally {
      module._zorvi_result_free(result);
    }
  });
}

function check(text, options = {}) {
  const maxErrors = options.maxErrors === undefined ? DEFAULT_MAX_ERRORS : options.maxErrors;
  if (!Number.isInteger(maxErrors) || maxErrors < 0) {
    throw new RangeError('zorvi: maxErrors must be a whole number, 0 for no limit');
  }
  return withSource(text, (module, pointer, length, flags) => {
    const list = module._zorvi_check(pointer, length, flags, maxErrors);
    if (!list) throw new Error('zorvi: out of memory');
    try {
      const diagnostics = [];
      const count = module._zorvi_diagnostics_count(list);
      for (let index = 0; index < count; index++) {
        diagnostics.push(readDiagnostic(module, module._zorvi_diagnostics_at(list, index)));
      }
      const truncated = module._zorvi_diagnostics_truncated(list) !== 0;
      return { ok: diagnostics.length === 0, diagnostics, truncated };
    } finally {
      module._zorvi_diagnostics_free(list);
    }
  });
}

const ready = Promise.resolve()
  .then(loadWasmBytes)
  .then((bytes) => createZorviModule({ wasmBinary: bytes }))
  .then((module) => {
    scratchWord = module._malloc(4);
    if (!scratchWord) throw new Error('out of memory');
    wasm = module;
  })
  .catch((error) => {
    loadFailure = error;
    throw error;
  });
// A program that never awaits `ready` learns of a failed load from compile's error instead of
// an unhandled rejection.
ready.catch(() => {});

const version = ZORVI_PACKAGE_VERSION;

function isReady() {
  return wasm !== null;
}

const zorvi = { ready, version, isReady, compile, check };

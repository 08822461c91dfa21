// Types of the zorvi package: the Zorvi compiler in WebAssembly. The same declarations serve the
// CommonJS entry (index.d.ts) and the ES module entries (index.d.mts): both have these named
// exports and a default export that holds them all.

/** A place in the source: line and column from 1 (columns in characters), offset in UTF-8 bytes from 0. */
export interface Position {
  line: number;
  column: number;
  offset: number;
}

/** A suggested edit: replace the UTF-8 bytes [offset, endOffset) with `replacement`. */
export interface Fix {
  offset: number;
  endOffset: number;
  replacement: string;
  /** A short imperative phrase, such as "write `&lpar;` for `(`". */
  description: string;
  /** The fix to apply when no one is asked; at most one fix of a diagnostic is preferred. */
  preferred: boolean;
}

export type DiagnosticKind = 'syntax' | 'empty_source' | 'no_statement' | 'invalid_utf8';

/** One error: the format's message, where it is, a hint, the construct it lies in, and fixes. */
export interface Diagnostic extends Position {
  kind: DiagnosticKind;
  /** The cause as a stable kebab-case name, such as "unclosed-bold". */
  code: string;
  message: string;
  /** Byte offset just past the failing token; equal to `offset` at the end of the source. */
  endOffset: number;
  hint?: string;
  /** The marker that opened a construct that never closed. */
  opening?: Position;
  /** @deprecated The earlier name of `opening`; not enumerable. */
  readonly opened?: Position;
  fixes: Fix[];
}

export interface CompileOptions {
  /** The format's own output, byte for byte what `zorvi --build` writes; no escaping. Default false. */
  unsafe?: boolean;
}

export interface CompileSuccess<Html = string> {
  ok: true;
  html: Html;
}

/** The first error, with the same fields as a diagnostic of `check`. */
export interface CompileFailure extends Diagnostic {
  ok: false;
}

export type CompileResult<Html = string> = CompileSuccess<Html> | CompileFailure;

export interface CheckOptions {
  /** Stop after this many errors; 0 for no limit. Default 20, as in the C and C++ API and zorvi-check. */
  maxErrors?: number;
}

export interface CheckResult {
  ok: boolean;
  diagnostics: Diagnostic[];
  /** True when checking stopped at maxErrors with more of the source unchecked. */
  truncated: boolean;
}

/** A run of source bytes: `length` UTF-8 bytes from `offset`. */
export interface Span {
  offset: number;
  length: number;
}

export type WalkNodeKind = 'paragraph' | 'heading' | 'list' | 'comment' | 'list_item' | 'bold' | 'italic'
  | 'text' | 'code' | 'image' | 'link';

/** One node of the document, its range in UTF-8 bytes; the range never includes a line break. */
export interface WalkNode {
  kind: WalkNodeKind;
  begin: number;
  end: number;
  /** How many nodes enclose it: 0 for a statement. */
  depth: number;
  /** Headings: the number of `<3` markers. */
  headingLevel?: number;
  /** Text: the run; code: its text; link: the visible text; comment: the whole comment from `#`. */
  text?: Span;
  /** Images and links: the alt text. */
  alt?: Span;
  /** Images: the source; links: the href. */
  target?: Span;
}

export interface WalkOptions {
  /** After an error, go on at the next line, as `check` does. Default false. */
  recover?: boolean;
}

export interface WalkResult {
  /** True when the whole source was walked without error. */
  ok: boolean;
  /** Every node in the order it is entered: parents before their children, in source order. */
  nodes: WalkNode[];
  /** The first error; with `recover`, every error met (found when first read). */
  diagnostics: Diagnostic[];
}

export interface InitializeOptions {
  /** Where to fetch zorvi.wasm from (in Node.js also a file: URL or a path). */
  wasmURL?: string | URL;
  /** The bytes of zorvi.wasm. */
  wasmBytes?: BufferSource;
  /** zorvi.wasm already compiled. */
  wasmModule?: WebAssembly.Module;
}

/**
 * Loads the WebAssembly module: from the option given, or else from beside the package (Node.js
 * reads it, a browser fetches it). Call it once; a call without options after the first gives
 * the same promise.
 */
export function initialize(options?: InitializeOptions): Promise<void>;
/** Loads the module at once from its bytes or the compiled module, for workers and tests. */
export function initializeSync(options: { wasmBytes: BufferSource } | { wasmModule: WebAssembly.Module }): void;
/** Settles with the first load; waiting on it starts the load from beside the package, as `initialize()` does. */
export const ready: Promise<void>;
/** "0.3.0" */
export const version: string;
export function isReady(): boolean;
/** Compiles Zorvi source (a string, or UTF-8 bytes) to HTML, in safe mode unless `unsafe` is set. */
export function compile(text: string | Uint8Array, options?: CompileOptions): CompileResult;
/** The same, with the HTML as UTF-8 bytes. */
export function compileToBytes(text: string | Uint8Array, options?: CompileOptions): CompileResult<Uint8Array>;
/** Finds every error of the source (each later one after the line of the one before). */
export function check(text: string | Uint8Array, options?: CheckOptions): CheckResult;
/** The document's nodes with their source ranges, for highlighters and outlines. */
export function walk(text: string | Uint8Array, options?: WalkOptions): WalkResult;

declare const zorvi: {
  initialize: typeof initialize;
  initializeSync: typeof initializeSync;
  ready: typeof ready;
  version: typeof version;
  isReady: typeof isReady;
  compile: typeof compile;
  compileToBytes: typeof compileToBytes;
  check: typeof check;
  walk: typeof walk;
};
export default zorvi;

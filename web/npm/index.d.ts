// Types of the zorvi package: the Zorvi compiler in WebAssembly.

/** A place in the source: line and column from 1 (columns in characters), offset in UTF-8 bytes from 0. */
export interface Position {
  line: number;
  column: number;
  offset: number;
}

export interface CompileOptions {
  /** The format's own output, byte for byte what `zorvi --build` writes; no escaping. Default false. */
  unsafe?: boolean;
}

export interface CompileSuccess {
  ok: true;
  html: string;
}

/** The first error: the format's message, where it is, a hint and the construct it lies in. */
export interface CompileFailure extends Position {
  ok: false;
  message: string;
  hint?: string;
  /** The marker that opened a construct that never closed. */
  opened?: Position;
}

export type CompileResult = CompileSuccess | CompileFailure;

export type DiagnosticKind = 'syntax' | 'empty_source' | 'no_statement' | 'invalid_utf8';

export interface Diagnostic extends Position {
  kind: DiagnosticKind;
  message: string;
  /** Byte offset just past the failing token; equal to `offset` at the end of the source. */
  endOffset: number;
  hint?: string;
  opened?: Position;
}

export interface CheckOptions {
  /** Stop after this many errors; 0 for no limit. Default 100. */
  maxErrors?: number;
}

export interface CheckResult {
  ok: boolean;
  diagnostics: Diagnostic[];
  /** True when checking stopped at maxErrors with more of the source unchecked. */
  truncated: boolean;
}

/** Resolves once the WebAssembly module is loaded; compile and check throw before that. */
export const ready: Promise<void>;
/** "0.3.0" */
export const version: string;
export function isReady(): boolean;
/** Compiles Zorvi source (a string, or UTF-8 bytes) to HTML, in safe mode unless `unsafe` is set. */
export function compile(text: string | Uint8Array, options?: CompileOptions): CompileResult;
/** Finds every error of the source (each later one after the line of the one before). */
export function check(text: string | Uint8Array, options?: CheckOptions): CheckResult;

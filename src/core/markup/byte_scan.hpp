// Finds the end of a run of text bytes 16 or 32 bytes at a time: the first byte that the lexer
// must look at (a line break or one of # $ % ( ) * < > [ ] _). Prose is mostly long runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorvi::core {

// The ways of scanning, slowest first. Scalar runs everywhere; Sse2 on every x86-64; Avx2
// where the processor reports it; Simd128 in a WebAssembly build with SIMD (-msimd128).
enum class ScanPath { Scalar, Sse2, Simd128, Avx2 };

// True for a path this processor and this build can run.
bool scan_path_supported(ScanPath path);

// The path find_non_text and the lexer's cursor use: the fastest supported one, chosen once,
// or the scalar path in a build configured with ZORVI_SCALAR_SCAN (to measure machines
// without vector instructions).
ScanPath best_scan_path();

// The index of the first byte at or after start that is a line feed, a carriage return or one
// of # $ % ( ) * < > [ ] _, or bytes.size() when there is none (or start is past the end).
// Every other byte, each byte of a multi-byte character included, belongs to a text run.
std::size_t find_non_text(std::string_view bytes, std::size_t start);

// The same with a given path, which must be supported: for tests and measurements.
std::size_t find_non_text(std::string_view bytes, std::size_t start, ScanPath path);

// One bit per byte of the 64 bytes at `block`, bit i for block[i], set for the bytes that
// find_non_text stops at. All 64 bytes must be readable. The lexer's cursor classifies the
// source a block at a time with it and finds the end of each text run with a bit scan.
using NonTextMask = std::uint64_t (*)(const unsigned char* block);

// The mask function of a supported path.
NonTextMask non_text_mask_function(ScanPath path);
// The mask function of best_scan_path(), chosen once.
NonTextMask best_non_text_mask();

}  // namespace zorvi::core

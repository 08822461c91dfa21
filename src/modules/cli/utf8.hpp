// Strict UTF-8 validation of raw bytes, used for source files and for process arguments. Source
// files are checked piece by piece as they are read, so the check can stop at the first bad piece.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zorvi::cli {

// True when the bytes are well-formed UTF-8: no overlong forms, no encoded surrogates, nothing
// above U+10FFFF and no sequence cut short by the end of the bytes.
bool is_valid_utf8(std::string_view bytes);

// How much of `bytes` is known to be well-formed: the length of the prefix made of whole
// sequences, when the rest is at most the start of one sequence that the end of the bytes cut
// short (more bytes may complete it). Nothing when an ill-formed sequence has been found.
std::optional<std::size_t> checked_utf8_prefix(std::string_view bytes);
// The same with the portable path alone, which the fuzz harness holds the vector path to.
std::optional<std::size_t> checked_utf8_prefix_scalar(std::string_view bytes);

}  // namespace zorvi::cli

// Strict UTF-8 validation of raw bytes: for source files, which are checked piece by piece as
// they are read, for process arguments, and for the library's report of the first bad byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zorvi::core {

// True when the bytes are well-formed UTF-8: no overlong forms, no encoded surrogates, nothing
// above U+10FFFF and no sequence cut short by the end of the bytes.
bool is_valid_utf8(std::string_view bytes);

// How much of `bytes` is known to be well-formed: the length of the prefix made of whole
// sequences, when the rest is at most the start of one sequence that the end of the bytes cut
// short (more bytes may complete it). Nothing when an ill-formed sequence has been found.
std::optional<std::size_t> checked_utf8_prefix(std::string_view bytes);
// The same with the portable path alone, which the tests and the fuzz harness hold the vector
// path to.
std::optional<std::size_t> checked_utf8_prefix_scalar(std::string_view bytes);

// The offset of the first byte that does not belong to a well-formed sequence, or npos when the
// bytes are well-formed. A sequence cut short by the end of the bytes is ill-formed from its
// lead byte on.
std::size_t first_invalid_utf8(std::string_view bytes);

}  // namespace zorvi::core

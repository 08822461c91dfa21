// The pieces that fixes are made of: the character references of the reserved characters, and
// the places in a line where a fix inserts or replaces. Each looks at a line at most.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "library/result.hpp"

namespace zorvi::library {

// The named character reference that writes a reserved character (`(` as `&lpar;`); empty for
// any other character.
std::string_view reference_of(char character);

// Replaces the reserved character at `offset` with its reference.
Fix reference_fix(std::string_view source, std::size_t offset, bool preferred);

// The line break the source uses first ("\r\n", "\r" or "\n"), "\n" when it has none.
std::string line_break_of(std::string_view source);

// Where to insert before `offset` so that the insertion comes before the spaces and tabs that
// precede it, but not before `floor`.
std::size_t insertion_point(std::string_view source, std::size_t offset, std::size_t floor);

// True when the marker at `offset` reads as a literal character: inside a word (`snake_case`,
// `5*3`) or followed by a space or the end of its line (`5 * 3`, `x < y`).
bool likely_literal(std::string_view source, std::size_t offset);

}  // namespace zorvi::library

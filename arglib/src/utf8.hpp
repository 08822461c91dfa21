// Character access to UTF-8 argument texts. Texts are not validated here: a byte that does not
// start a well-formed sequence counts as one character of its own, so nothing fails or overreads.
#pragma once

#include <cstddef>
#include <string_view>

namespace arglib::utf8 {

// Byte length of the character that starts at `offset`; requires offset < text.size().
std::size_t character_size(std::string_view text, std::size_t offset);

// The bytes of the first character of `text`; empty when `text` is empty.
std::string_view first_character(std::string_view text);

// Number of characters in `text`.
std::size_t character_count(std::string_view text);

}  // namespace arglib::utf8

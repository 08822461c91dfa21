// Character access by the shared UTF-8 table; a byte that starts no well-formed sequence is a
// character of its own.
#include "utf8.hpp"

#include "support/utf8.hpp"

namespace arglib::utf8 {

std::size_t character_size(std::string_view text, std::size_t offset) {
  return support::utf8::character_length(text.substr(offset));
}

std::string_view first_character(std::string_view text) {
  if (text.empty()) return text;
  return text.substr(0, character_size(text, 0));
}

std::size_t character_count(std::string_view text) { return support::utf8::count_characters(text); }

}  // namespace arglib::utf8

// Character references and the places of fixes in a line.
#include "library/edits.hpp"

#include "support/lines.hpp"

namespace zorvi::library {
namespace {

// Works on single bytes around an offset to build fixes, which replace a half-open byte range of
// the source with new text.
bool is_blank(char character) { return character == ' ' || character == '\t'; }

// A letter, a digit, or any byte of a character beyond ASCII.
bool is_word_byte(char character) {
  // Setting bit 0x20 folds capitals onto small letters: `A` is 0x41 and becomes 0x61, `a`.
  const auto byte = static_cast<unsigned char>(character);
  return (byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') ||
         byte >= 0x80;
}

}  // namespace

std::string_view reference_of(char character) {
  switch (character) {
    case '#':
      return "&num;";
    case '$':
      return "&dollar;";
    case '%':
      return "&percnt;";
    case '(':
      return "&lpar;";
    case ')':
      return "&rpar;";
    case '*':
      return "&ast;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '[':
      return "&lsqb;";
    case ']':
      return "&rsqb;";
    case '_':
      return "&lowbar;";
    default:
      return {};
  }
}

// The character must be one that reference_of knows; for another the replacement would be empty
// and the fix would delete it.
Fix reference_fix(std::string_view source, std::size_t offset, bool preferred) {
  const char character = source[offset];
  const std::string reference(reference_of(character));
  return Fix{offset, offset + 1, reference,
             "write `" + reference + "` for `" + std::string(1, character) + "`", preferred};
}

std::string line_break_of(std::string_view source) {
  const std::size_t end = support::line_end(source, 0);
  if (end == source.size()) return "\n";
  return std::string(source.substr(end, support::break_length(source, end)));
}

// In `*a` followed by two spaces and a line break, offset 4 with floor 1 moves back to 2, right
// after the `a`.
std::size_t insertion_point(std::string_view source, std::size_t offset, std::size_t floor) {
  while (offset > floor && is_blank(source[offset - 1])) --offset;
  return offset;
}

bool likely_literal(std::string_view source, std::size_t offset) {
  const std::size_t next = offset + 1;
  // The end of the source is tested first, since the other two tests read source[next].
  if (next >= source.size() || is_blank(source[next]) || support::is_line_break(source[next])) {
    return true;
  }
  // A marker at offset 0 has no byte before it, so `_word` there is not taken as literal.
  return offset > 0 && is_word_byte(source[offset - 1]) && is_word_byte(source[next]);
}

}  // namespace zorvi::library

// Line index and offset/position conversion in UTF-8, UTF-16 and UTF-32 code units.
#include "logic/line_index.hpp"

#include <algorithm>

#include "support/lines.hpp"
#include "support/utf8.hpp"

namespace zorvi::language_server {

namespace {

// Takes the byte length of one character, not of a longer piece of text.
std::size_t units_of(std::size_t bytes, PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::utf8:
      return bytes;
    case PositionEncoding::utf16:
      return bytes == 4 ? 2 : 1;  // only characters outside the BMP take four bytes
    case PositionEncoding::utf32:
      return 1;
  }
  return 1;
}

// The code units of the characters in the bytes: one a character, and in UTF-16 a four-byte
// sequence takes two. The text is UTF-8 (JSON strings are), so every lead byte from 0xF0 on
// starts a four-byte sequence, counted in a loop the compiler vectorises.
std::size_t units_in(std::string_view bytes, PositionEncoding encoding) {
  // In UTF-8 a unit is a byte, so nothing has to be counted.
  if (encoding == PositionEncoding::utf8) return bytes.size();
  std::size_t units = support::utf8::count_characters(bytes);
  if (encoding == PositionEncoding::utf16) {
    for (const char c : bytes) units += static_cast<unsigned char>(c) >= 0xF0 ? 1 : 0;
  }
  return units;
}

}  // namespace

LineIndex::LineIndex(std::string_view text) {
  std::size_t start = 0;
  bool ascii = true;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Zero means that no line break starts here. In "a\r\nb" the break at 1 is two bytes long, so
    // the lines are [0, 1) and [3, 4).
    const std::size_t length = support::break_length(text, at);
    if (length != 0) {
      starts_.push_back(start);
      ends_.push_back(at);
      ascii_.push_back(ascii);
      // One less than the break's length, because the loop's own increment steps over the last
      // byte.
      at += length - 1;
      start = at + 1;
      ascii = true;
    } else if (!support::utf8::is_ascii(text[at])) {
      ascii = false;
    }
  }
  // The last line has no break to close it, so it is added here. Even an empty text thus has one
  // line, and the first start is always 0, which the searches below need.
  starts_.push_back(start);
  ends_.push_back(text.size());
  ascii_.push_back(ascii);
}

std::size_t LineIndex::line_of(std::size_t offset) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::size_t LineIndex::line_of(std::size_t offset, std::size_t near) const {
  // The hint helps only when its line starts at or before the offset; otherwise the whole index is
  // searched.
  if (near >= starts_.size() || starts_[near] > offset) return line_of(offset);
  constexpr std::size_t lines_tried = 4;
  for (std::size_t tried = 0; tried < lines_tried; ++tried, ++near) {
    if (near + 1 == starts_.size() || starts_[near + 1] > offset) return near;
  }
  // After the tries, `near` still starts at or before the offset, so the lines before it can be
  // left out of the search.
  const auto after =
      std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(near), starts_.end(), offset);
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

PositionConverter::PositionConverter(std::string_view text, const LineIndex& lines,
                                     PositionEncoding encoding)
    : text_(text), lines_(lines), encoding_(encoding) {}

std::size_t PositionConverter::line_of(std::size_t offset) {
  last_line_ = lines_.line_of(offset, last_line_);
  return last_line_;
}

TextPosition PositionConverter::position_of(std::size_t offset) {
  offset = std::min(offset, text_.size());
  return position_on_line(line_of(offset), offset);
}

TextPosition PositionConverter::position_on_line(std::size_t line, std::size_t offset) {
  const std::size_t target = std::min(offset, lines_.line_end(line));
  if (lines_.line_is_ascii(line)) return {line, target - lines_.line_start(line)};

  std::size_t at = lines_.line_start(line);
  std::size_t units = 0;
  // The saved count can be extended but not shortened, so an earlier offset or another line counts
  // again from the line's start.
  if (cursor_valid_ && cursor_line_ == line && cursor_offset_ <= target) {
    at = cursor_offset_;
    units = cursor_units_;
  }
  // In UTF-16, a two-byte character and then a four-byte one give 1 + 2 = 3 units at byte 6; one
  // ASCII letter more adds only its own unit.
  units += units_in(text_.substr(at, target - at), encoding_);
  cursor_valid_ = true;
  cursor_line_ = line;
  cursor_offset_ = target;
  cursor_units_ = units;
  return {line, units};
}

TextRange PositionConverter::range_of(std::size_t begin, std::size_t end) {
  // The start is converted first so that the end can continue from it when both are on one line.
  const TextPosition start = position_of(begin);
  return {start, position_of(end)};
}

std::size_t PositionConverter::offset_of(TextPosition position) const {
  if (position.line >= lines_.line_count()) return text_.size();
  const std::size_t start = lines_.line_start(position.line);
  const std::size_t end = lines_.line_end(position.line);
  if (lines_.line_is_ascii(position.line)) return start + std::min(position.character, end - start);

  std::size_t at = start;
  std::size_t units = 0;
  while (at < end) {
    const std::size_t length = support::utf8::character_length(text_.substr(at));
    const std::size_t next = units + units_of(length, encoding_);
    // Stops before a character that would pass the wanted place: character 1 of a line that starts
    // with a surrogate pair gives the line's start, as the pair takes 2 units.
    if (next > position.character) break;
    units = next;
    // Keeps a sequence cut short at the end of the line from carrying the offset past it.
    at = std::min(at + length, end);
  }
  return at;
}

}  // namespace zorvi::language_server

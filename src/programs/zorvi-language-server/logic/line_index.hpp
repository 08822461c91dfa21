// Where each line of a document starts and ends, and the conversion between byte offsets and
// LSP positions, whose characters count UTF-8, UTF-16 or UTF-32 code units. Knows nothing of JSON.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorvi::language_server {

enum class PositionEncoding { utf8, utf16, utf32 };

// A line (0-based) and a character offset in code units of the negotiated encoding.
struct TextPosition {
  std::size_t line = 0;
  std::size_t character = 0;
  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

struct TextRange {
  TextPosition start;
  TextPosition end;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The lines of a text: a line ends at a line feed, a carriage return, or both together, and a
// text that ends with a line break has an empty last line. Built in one pass.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  std::size_t line_count() const { return starts_.size(); }
  // Byte offset of the line's first byte; the line must exist.
  std::size_t line_start(std::size_t line) const { return starts_[line]; }
  // Byte offset just past the line's last character, before its line break.
  std::size_t line_end(std::size_t line) const { return ends_[line]; }
  // Lines of ASCII only convert in constant time: every unit is one byte.
  bool line_is_ascii(std::size_t line) const { return ascii_[line]; }
  // The line holding the byte at offset; offsets past the text give the last line.
  std::size_t line_of(std::size_t offset) const;
  // The same, looking first at the line `near` and the few after it: offsets taken in
  // increasing order are found in constant time.
  std::size_t line_of(std::size_t offset, std::size_t near) const;

 private:
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> ends_;
  std::vector<bool> ascii_;
};

// Converts between byte offsets and positions of one text in one encoding. Conversions cost
// the length of the line up to the place, except that a run of increasing offsets on one line
// continues from the previous one, and the line is looked for first near the previous one, so
// converting the sorted places of a document is linear.
class PositionConverter {
 public:
  PositionConverter(std::string_view text, const LineIndex& lines, PositionEncoding encoding);

  // The position of the character at offset (clamped to the text's size).
  TextPosition position_of(std::size_t offset);
  // The same, for an offset on a line already known (not past its end).
  TextPosition position_on_line(std::size_t line, std::size_t offset);
  TextRange range_of(std::size_t begin, std::size_t end);
  // The line of the byte at offset, looked for near the previous conversion's.
  std::size_t line_of(std::size_t offset);
  // The byte offset of a position. A line past the last gives the end of the text, a character
  // past the end of its line gives the end of the line (before its line break), and a position
  // inside a character (such as between the two halves of a UTF-16 surrogate pair) gives the
  // start of that character, so an offset never splits a UTF-8 sequence.
  std::size_t offset_of(TextPosition position) const;

 private:
  std::string_view text_;
  const LineIndex& lines_;
  PositionEncoding encoding_;
  std::size_t last_line_ = 0;
  // Where the previous position_of ended, to continue from on the same line.
  bool cursor_valid_ = false;
  std::size_t cursor_line_ = 0;
  std::size_t cursor_offset_ = 0;
  std::size_t cursor_units_ = 0;
};

}  // namespace zorvi::language_server

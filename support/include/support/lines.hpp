// The one line model of every tool that shows positions: a line ends at LF, at CR, or at CR LF,
// and the break belongs to the line it ends. Lines count from 1, columns in characters from 1.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "support/utf8.hpp"

namespace support {

constexpr bool is_line_break(char byte) { return byte == '\n' || byte == '\r'; }

// The bytes of the line break at `at`: 2 for CR LF, 1 for a lone LF or CR, 0 for none.
constexpr std::size_t break_length(std::string_view text, std::size_t at) {
  if (at >= text.size() || !is_line_break(text[at])) return 0;
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Where the line holding `offset` ends: its first line break from `offset` on, or the end.
constexpr std::size_t line_end(std::string_view text, std::size_t offset) {
  while (offset < text.size() && !is_line_break(text[offset])) ++offset;
  return offset;
}

// The bytes of one line without its break: [begin, end).
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The line holding offset; an offset at a line break belongs to the line the break ends, and an
// offset past the end to the last line.
constexpr LineSpan line_around(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  // The LF of a CR LF belongs with its CR.
  if (offset > 0 && offset < text.size() && text[offset] == '\n' && text[offset - 1] == '\r') {
    --offset;
  }
  std::size_t begin = offset;
  while (begin > 0 && !is_line_break(text[begin - 1])) --begin;
  return {begin, line_end(text, offset)};
}

struct LineColumn {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Where each line starts, found in one pass, so that any number of offsets turn into lines and
// columns without rescanning the text.
class LineStarts {
 public:
  explicit LineStarts(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t at = 0; at < text.size(); ++at) {
      const std::size_t length = break_length(text, at);
      if (length == 0) continue;
      at += length - 1;
      starts_.push_back(at + 1);
    }
  }

  std::size_t count() const { return starts_.size(); }
  std::size_t start(std::size_t line) const { return starts_[line - 1]; }

  // An offset inside a CR LF pair stays on the line that the pair ends.
  LineColumn at(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - starts_.begin());
    const std::size_t begin = starts_[line - 1];
    return {line, utf8::count_characters(text_.substr(begin, offset - begin)) + 1};
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// The lines and columns of offsets asked for in increasing order, as LineStarts gives them, in
// one scan of the text in all and no further than the last offset asked for: for a caller that
// places a few offsets, often near the start. An earlier offset starts the scan again.
class LineScanner {
 public:
  explicit LineScanner(std::string_view text) : text_(text) {}

  LineColumn at(std::size_t offset) {
    offset = std::min(offset, text_.size());
    if (offset < offset_) *this = LineScanner(text_);
    // Kept in locals: the text's bytes may alias the members, which would otherwise be stored
    // again at every byte.
    std::size_t at = offset_;
    LineColumn place = place_;
    // The scan keeps to whole characters and line breaks; the bytes of one cut by the offset
    // (the CR of a CR LF pair among them) count as the text up to the offset alone reads them.
    while (at < offset) {
      // Most text is runs of ASCII, a column a byte.
      const std::size_t run = at;
      while (at < offset && utf8::is_ascii(text_[at]) && !is_line_break(text_[at])) ++at;
      place.column += at - run;
      if (at == offset) break;
      const bool line_break = is_line_break(text_[at]);
      const std::size_t length =
          line_break ? break_length(text_, at) : utf8::character_length(text_.substr(at));
      if (at + length > offset) break;
      at += length;
      place.line += line_break ? 1 : 0;
      place.column = line_break ? 1 : place.column + 1;
    }
    offset_ = at;
    place_ = place;
    const std::size_t cut = utf8::count_characters(text_.substr(at, offset - at));
    return {place.line, place.column + cut};
  }

 private:
  std::string_view text_;
  std::size_t offset_ = 0;  // how far the scan has come, and its line and column there
  LineColumn place_;
};

}  // namespace support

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
  std::size_t end = offset;
  while (end < text.size() && !is_line_break(text[end])) ++end;
  return {begin, end};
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
      if (!is_line_break(text[at])) continue;
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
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

}  // namespace support

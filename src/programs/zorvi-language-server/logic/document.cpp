// Document text and its line index, updated together.
#include "logic/document.hpp"

#include <utility>

namespace zorvi::language_server {

// The index is built from the member, since the parameter has been moved from by then. This relies
// on `text_` being declared before `lines_`.
Document::Document(std::string text, std::int64_t version)
    : text_(std::move(text)), version_(version), lines_(text_) {}

void Document::replace_all(std::string text) {
  text_ = std::move(text);
  lines_ = LineIndex(text_);
  known_valid_ = false;
}

void Document::replace_range(TextRange range, std::string_view replacement,
                             PositionEncoding encoding) {
  // The converter views the old text and index, so both offsets must be taken before the text
  // changes; it must not be used after that.
  const PositionConverter positions = converter(encoding);
  std::size_t begin = positions.offset_of(range.start);
  std::size_t end = positions.offset_of(range.end);
  if (end < begin) std::swap(begin, end);
  text_.replace(begin, end - begin, replacement);
  lines_ = LineIndex(text_);
  known_valid_ = false;
}

}  // namespace zorvi::language_server

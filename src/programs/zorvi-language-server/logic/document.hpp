// One open document: its text, the client's version and the index of its lines, kept in step
// through whole replacements and ranged edits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "logic/line_index.hpp"

namespace zorvi::language_server {

class Document {
 public:
  Document(std::string text, std::int64_t version);

  const std::string& text() const { return text_; }
  std::int64_t version() const { return version_; }
  const LineIndex& lines() const { return lines_; }
  // The line's text with its line break.
  std::string_view line_text(std::size_t line) const {
    const std::size_t begin = lines_.line_start(line);
    const std::size_t end =
        line + 1 < lines_.line_count() ? lines_.line_start(line + 1) : text_.size();
    return std::string_view(text_).substr(begin, end - begin);
  }
  PositionConverter converter(PositionEncoding encoding) const {
    return PositionConverter(text_, lines_, encoding);
  }

  void set_version(std::int64_t version) { version_ = version; }
  // Whether the current text is known to have no errors; every edit forgets it.
  bool known_valid() const { return known_valid_; }
  void set_known_valid(bool valid) { known_valid_ = valid; }
  void replace_all(std::string text);
  // Replaces the range, read in the given encoding, with the replacement. Positions clamp as
  // PositionConverter::offset_of says; a range whose end comes before its start is read with
  // its ends swapped. Costs one pass over the text.
  void replace_range(TextRange range, std::string_view replacement, PositionEncoding encoding);

 private:
  std::string text_;
  std::int64_t version_;
  LineIndex lines_;
  bool known_valid_ = false;
};

}  // namespace zorvi::language_server

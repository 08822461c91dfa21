// The scan behind Locator: one pass from the last place asked for, restarting only when an
// earlier offset is asked for.
#include "library/positions.hpp"

namespace zorvi::library {

zorvi_position Locator::locate(std::size_t offset) {
  if (offset > text_.size()) offset = text_.size();
  if (offset < offset_) *this = Locator(text_);
  for (; offset_ < offset; ++offset_) {
    const auto byte = static_cast<unsigned char>(text_[offset_]);
    if (byte == '\n') {
      // The line feed of a carriage return and line feed ends the line the return ended.
      if (!after_carriage_return_) {
        ++line_;
        column_ = 1;
      }
      after_carriage_return_ = false;
    } else if (byte == '\r') {
      ++line_;
      column_ = 1;
      after_carriage_return_ = true;
    } else {
      after_carriage_return_ = false;
      if ((byte & 0xC0) != 0x80) ++column_;
    }
  }
  return zorvi_position{line_, column_, offset};
}

}  // namespace zorvi::library

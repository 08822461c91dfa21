// Line and column of a byte offset, worked out only once something has failed.
#pragma once

#include <cstddef>
#include <string_view>

#include "zorvi/zorvi.h"

namespace zorvi::library {

// Counts lines and columns as editors do: a line ends at a line feed, a carriage return, or
// both together (inside comments too); a column is a character, so continuation bytes of
// UTF-8 do not count. Offsets asked for in increasing order cost one scan of the text in all.
class Locator {
 public:
  explicit Locator(std::string_view text) : text_(text) {}
  zorvi_position locate(std::size_t offset);

 private:
  std::string_view text_;
  std::size_t offset_ = 0;  // where the scan stands, with the line and column there
  std::size_t line_ = 1;
  std::size_t column_ = 1;
  bool after_carriage_return_ = false;
};

}  // namespace zorvi::library

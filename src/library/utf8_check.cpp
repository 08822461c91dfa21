// UTF-8 validation that reports where the text goes wrong: ASCII is skipped eight bytes at a
// time, and each other sequence is checked by the shared table of what its lead byte allows.
#include "library/utf8_check.hpp"

#include <cstdint>
#include <cstring>

#include "support/utf8.hpp"

namespace zorvi::library {

std::size_t first_invalid_utf8(std::string_view text) {
  const std::size_t size = text.size();
  std::size_t index = 0;
  while (index < size) {
    if (size - index >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + index, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        index += 8;
        continue;
      }
    }
    const std::size_t length = support::utf8::sequence_length(text.substr(index));
    if (length == 0) return index;
    index += length;
  }
  return std::string_view::npos;
}

}  // namespace zorvi::library

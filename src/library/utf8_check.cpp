// UTF-8 validation that reports where the text goes wrong: ASCII is skipped eight bytes at a
// time, and each other sequence is checked against the ranges its lead byte allows.
#include "library/utf8_check.hpp"

#include <cstdint>
#include <cstring>

namespace zorvi::library {

std::size_t first_invalid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t index = 0;
  while (index < size) {
    if (size - index >= 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + index, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        index += 8;
        continue;
      }
    }
    const unsigned lead = bytes[index];
    if (lead < 0x80) {
      ++index;
      continue;
    }
    // The length the lead byte announces and the range its second byte must fall in.
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // no overlong forms
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return index;
    }
    if (size - index < length) return index;
    if (bytes[index + 1] < low || bytes[index + 1] > high) return index;
    for (std::size_t next = 2; next < length; ++next) {
      if ((bytes[index + next] & 0xC0) != 0x80) return index;
    }
    index += length;
  }
  return std::string_view::npos;
}

}  // namespace zorvi::library

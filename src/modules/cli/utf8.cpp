// Strict UTF-8 validation with a fast path that skips pure ASCII sixteen bytes at a time.
#include "modules/cli/utf8.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zorvi::cli {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// The length of the sequence that starts with a non-ASCII lead byte and the range allowed for its
// second byte; the narrowed ranges are what rule out overlong forms, surrogates and values above
// U+10FFFF. A length of 0 marks a byte that can never start a sequence.
struct LeadRule {
  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
};

LeadRule rule_for(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* position = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = position + bytes.size();
  while (position != end) {
    if (end - position >= 16) {
      std::uint64_t first = 0;
      std::uint64_t second = 0;
      std::memcpy(&first, position, sizeof first);
      std::memcpy(&second, position + 8, sizeof second);
      if (((first | second) & high_bits) == 0) {
        position += 16;
        continue;
      }
      // Skip the ASCII bytes before the first non-ASCII one; the lowest address is the lowest
      // byte of the number only on a little-endian machine.
      if constexpr (std::endian::native == std::endian::little) {
        if ((first & high_bits) != 0) {
          position += std::countr_zero(first & high_bits) / 8;
        } else {
          position += 8 + std::countr_zero(second & high_bits) / 8;
        }
      }
    }
    const unsigned char lead = *position;
    if (lead < 0x80) {
      ++position;
      continue;
    }
    const LeadRule rule = rule_for(lead);
    if (rule.length == 0 || static_cast<std::size_t>(end - position) < rule.length) return false;
    if (position[1] < rule.second_low || position[1] > rule.second_high) return false;
    for (std::size_t index = 2; index < rule.length; ++index) {
      if (!is_continuation(position[index])) return false;
    }
    position += rule.length;
  }
  return true;
}

}  // namespace zorvi::cli

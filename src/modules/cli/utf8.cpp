// Strict UTF-8 validation with a fast path that skips pure ASCII 64 bytes at a time and jumps
// straight to the next non-ASCII byte; what a lead byte allows comes from the shared table.
#include "modules/cli/utf8.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/utf8.hpp"

namespace zorvi::cli {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

// The index of the first of the 64 bytes at `bytes` whose high bit is set, or 64.
std::size_t first_non_ascii_of_64(const unsigned char* bytes) {
#if defined(__SSE2__)
  const auto high_of = [bytes](int offset) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + offset));
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v)));
  };
  const std::uint64_t mask = high_of(0) | high_of(16) << 16 | high_of(32) << 32 | high_of(48) << 48;
  return mask ? static_cast<std::size_t>(std::countr_zero(mask)) : 64;
#else
  for (std::size_t index = 0; index < 64; ++index) {
    if (bytes[index] >= 0x80) return index;
  }
  return 64;
#endif
}

}  // namespace

std::optional<std::size_t> checked_utf8_prefix(std::string_view bytes) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* position = begin;
  const auto* const end = position + bytes.size();
  while (position != end) {
    if (end - position >= 64) {
      const std::size_t ascii = first_non_ascii_of_64(position);
      position += ascii;
      if (ascii == 64) continue;
    } else if (end - position >= 16) {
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
    const std::string_view rest(reinterpret_cast<const char*>(position),
                                static_cast<std::size_t>(end - position));
    const std::size_t length = support::utf8::sequence_length(rest);
    if (length == 0) {
      if (support::utf8::is_cut_sequence(rest)) break;
      return std::nullopt;
    }
    position += length;
  }
  return static_cast<std::size_t>(position - begin);
}

bool is_valid_utf8(std::string_view bytes) {
  const auto prefix = checked_utf8_prefix(bytes);
  return prefix && *prefix == bytes.size();
}

}  // namespace zorvi::cli

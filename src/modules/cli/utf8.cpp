// Strict UTF-8 validation with a fast path that skips pure ASCII 64 bytes at a time and jumps
// straight to the next non-ASCII byte; what a lead byte allows comes from the shared table.
#include "modules/cli/utf8.hpp"

#include <algorithm>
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

// One bit per byte of the 64 at `bytes`, set for those whose high bit is set.
std::uint64_t non_ascii_of_64(const unsigned char* bytes) {
#if defined(__SSE2__)
  const auto high_of = [bytes](int offset) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + offset));
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v)));
  };
  return high_of(0) | high_of(16) << 16 | high_of(32) << 32 | high_of(48) << 48;
#else
  std::uint64_t mask = 0;
  for (unsigned index = 0; index < 64; ++index) {
    mask |= static_cast<std::uint64_t>(bytes[index] >> 7) << index;
  }
  return mask;
#endif
}

}  // namespace

std::optional<std::size_t> checked_utf8_prefix(std::string_view bytes) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* position = begin;
  const auto* const end = position + bytes.size();
  while (position != end) {
    if (end - position >= 64) {
      // Each non-ASCII byte of the block is checked where a sequence starts; the bytes of the
      // sequences checked are cleared from the mask, and a sequence that runs past the block
      // moves the next block's start.
      std::uint64_t high = non_ascii_of_64(position);
      const auto* const block = position;
      bool valid = true;
      while (high != 0) {
        const auto* const lead = block + std::countr_zero(high);
        const std::size_t length = support::utf8::sequence_length(
            {reinterpret_cast<const char*>(lead), static_cast<std::size_t>(end - lead)});
        if (length == 0) {
          position = lead;
          valid = false;
          break;
        }
        const auto after = static_cast<std::size_t>(lead + length - block);
        high = after >= 64 ? 0 : high & (~std::uint64_t{0} << after);
        position = lead + length;
      }
      if (valid) {
        position = std::max(position, block + 64);
        continue;
      }
      // A bad sequence, or one cut by the end of the bytes: the path below says which.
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

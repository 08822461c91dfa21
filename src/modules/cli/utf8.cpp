// Strict UTF-8 validation with a fast path that skips pure ASCII sixteen bytes at a time; what a
// lead byte allows comes from the shared table.
#include "modules/cli/utf8.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "support/utf8.hpp"

namespace zorvi::cli {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

}  // namespace

std::optional<std::size_t> checked_utf8_prefix(std::string_view bytes) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* position = begin;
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

// Finds the bytes that safe output must look at: & < > " and '. Texts are mostly free of them,
// so has_escapable answers for a whole text with a few wide loads: 16 bytes at a time with SSE2
// (every x86-64) or WebAssembly SIMD, 32 with AVX2 where the processor has it for long texts, 8
// at a time in a 64-bit word elsewhere. A text without any is copied whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZORVI_ESCAPE_SCAN_SSE2 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define ZORVI_ESCAPE_SCAN_WASM 1
#endif

namespace zorvi::core::escape_scan {

constexpr bool is_escapable(unsigned char byte) {
  return byte == '&' || byte == '<' || byte == '>' || byte == '"' || byte == '\'';
}

// One byte at a time: the reference the other paths are tested against.
inline std::size_t find_bytewise(std::string_view text, std::size_t start) {
  std::size_t index = start;
  while (index < text.size() && !is_escapable(static_cast<unsigned char>(text[index]))) ++index;
  return index;
}

// The high bit of each byte of `word` that is & < > " or '. Three tests cover the five bytes:
// '"' 0x22 and '&' 0x26 differ in bit 2 only, '<' 0x3C and '>' 0x3E in bit 1. Each test finds
// the zero bytes of a word without a carry between bytes, so every bit is exact. A zero byte is
// no hit, so a word may be padded with zeros.
inline std::uint64_t word_hits(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;
  const auto zero_bytes = [](std::uint64_t x) { return ~(((x & lows) + lows) | x | lows); };
  return zero_bytes((word | 0x04 * ones) ^ 0x26 * ones) |
         zero_bytes((word | 0x02 * ones) ^ 0x3E * ones) | zero_bytes(word ^ 0x27 * ones);
}

// A quicker test for has_escapable, which may say yes for '#' 0x23 too, a byte that never stands
// in a text: (byte | 0x05) == 0x27 holds for 0x22 0x23 0x26 0x27, (byte | 0x02) == 0x3E for 0x3C
// 0x3E.
inline bool word_may_hit(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;
  const auto zero_bytes = [](std::uint64_t x) { return ~(((x & lows) + lows) | x | lows); };
  return (zero_bytes((word | 0x05 * ones) ^ 0x27 * ones) |
          zero_bytes((word | 0x02 * ones) ^ 0x3E * ones)) != 0;
}

inline std::uint64_t load_word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline std::uint32_t load_half_word(const char* bytes) {
  std::uint32_t half;
  std::memcpy(&half, bytes, sizeof half);
  return half;
}

// The bytes of a text shorter than 8 bytes packed into one word, padded with zeros, the shorter
// texts with some bytes twice (overlapping halves, or the first, middle and last byte).
inline std::uint64_t short_text_word(const char* bytes, std::size_t size) {
  std::uint64_t word = 0;
  if (size >= 4) {
    word = load_half_word(bytes) | std::uint64_t{load_half_word(bytes + size - 4)} << 32;
  } else if (size > 0) {
    word = std::uint64_t{static_cast<unsigned char>(bytes[0])} |
           std::uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8 |
           std::uint64_t{static_cast<unsigned char>(bytes[size - 1])} << 16;
  }
  return word;
}

// Eight bytes at a time in a 64-bit word (little-endian machines; others go byte by byte). The
// last word is loaded to end at the end of the text, and its bytes before `index` are shifted off,
// so that no byte past the end is read.
inline std::size_t find_in_words(std::string_view text, std::size_t start) {
  if constexpr (std::endian::native != std::endian::little) {
    return find_bytewise(text, start);
  } else {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    if (start >= size) return size;
    if (size < 8) return find_bytewise(text, start);
    std::size_t index = start;
    for (; index + 8 <= size; index += 8) {
      if (const std::uint64_t hits = word_hits(load_word(bytes + index))) {
        return index + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
      }
    }
    if (index == size) return size;
    const std::size_t last = size - 8;
    const std::uint64_t hits = word_hits(load_word(bytes + last)) >> (8 * (index - last));
    return hits ? index + static_cast<std::size_t>(std::countr_zero(hits)) / 8 : size;
  }
}

#if ZORVI_ESCAPE_SCAN_SSE2 || ZORVI_ESCAPE_SCAN_WASM
#define ZORVI_ESCAPE_SCAN_BLOCKS 1

// The few vector operations the tests need, in each instruction set.
#if ZORVI_ESCAPE_SCAN_SSE2
using Block = __m128i;
inline Block load_block(const char* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}
inline Block from_word(std::uint64_t word) {
  return _mm_cvtsi64_si128(static_cast<long long>(word));
}
inline Block two_words(const char* first, const char* second) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)));
}
inline Block either(Block a, Block b) { return _mm_or_si128(a, b); }
// 0xFF in each byte of `v` that is `target` once the bits of `ignored` are set.
inline Block equals_ignoring(Block v, char ignored, char target) {
  return _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(ignored)), _mm_set1_epi8(target));
}
inline std::uint32_t block_bits(Block matches) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(matches));
}
#else
using Block = v128_t;
inline Block load_block(const char* bytes) { return wasm_v128_load(bytes); }
inline Block from_word(std::uint64_t word) {
  return wasm_i64x2_make(static_cast<std::int64_t>(word), 0);
}
inline Block two_words(const char* first, const char* second) {
  return wasm_i64x2_make(static_cast<std::int64_t>(load_word(first)),
                         static_cast<std::int64_t>(load_word(second)));
}
inline Block either(Block a, Block b) { return wasm_v128_or(a, b); }
inline Block equals_ignoring(Block v, char ignored, char target) {
  return wasm_i8x16_eq(wasm_v128_or(v, wasm_i8x16_splat(ignored)), wasm_i8x16_splat(target));
}
inline std::uint32_t block_bits(Block matches) { return wasm_i8x16_bitmask(matches); }
#endif

// 0xFF in each byte that is & < > " or ', the same three tests as word_hits.
inline Block block_matches(Block v) {
  return either(either(equals_ignoring(v, 0x04, 0x26), equals_ignoring(v, 0x02, 0x3E)),
                equals_ignoring(v, 0x00, 0x27));
}

// The same as word_may_hit, which may also match '#'.
inline Block block_may_match(Block v) {
  return either(equals_ignoring(v, 0x05, 0x27), equals_ignoring(v, 0x02, 0x3E));
}

// One bit per byte of the 16 at `block`, set for & < > " and '.
inline std::uint32_t block_hits(const char* block) {
  return block_bits(block_matches(load_block(block)));
}

// Sixteen bytes at a time, the last block overlapping as in find_in_words; a text shorter than a
// block goes to the words.
inline std::size_t find_in_blocks(std::string_view text, std::size_t start) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (start >= size) return size;
  if (size < 16) return find_in_words(text, start);
  std::size_t index = start;
  for (; index + 16 <= size; index += 16) {
    if (const std::uint32_t hits = block_hits(bytes + index)) {
      return index + static_cast<std::size_t>(std::countr_zero(hits));
    }
  }
  if (index == size) return size;
  const std::size_t last = size - 16;
  const std::uint32_t hits = block_hits(bytes + last) >> (index - last);
  return hits ? index + static_cast<std::size_t>(std::countr_zero(hits)) : size;
}

// Whether the blocks at `first` and `second` may hold one.
inline bool pair_may_hit(const char* first, const char* second) {
  return block_bits(
             either(block_may_match(load_block(first)), block_may_match(load_block(second)))) != 0;
}

// Whether the 64 bytes at `block` may hold one.
inline bool quad_may_hit(const char* block) {
  const Block front =
      either(block_may_match(load_block(block)), block_may_match(load_block(block + 16)));
  const Block back =
      either(block_may_match(load_block(block + 32)), block_may_match(load_block(block + 48)));
  return block_bits(either(front, back)) != 0;
}

// Whether a text of 16 bytes or more may hold one: blocks that cover it, the last ones overlapping
// those before, with no branch but the loop's for texts up to 64 bytes.
inline bool long_text_may_hit(const char* bytes, std::size_t size) {
  if (size < 32) return pair_may_hit(bytes, bytes + size - 16);
  if (size < 64)
    return pair_may_hit(bytes, bytes + 16) || pair_may_hit(bytes + size - 32, bytes + size - 16);
  std::size_t index = 0;
  for (; index + 64 <= size; index += 64) {
    if (quad_may_hit(bytes + index)) return true;
  }
  return index != size && quad_may_hit(bytes + size - 64);
}

#endif

// The index of the first of & < > " ' at or after `start`, or text.size() when there is none.
inline std::size_t find_escapable(std::string_view text, std::size_t start) {
#if ZORVI_ESCAPE_SCAN_BLOCKS
  return find_in_blocks(text, start);
#else
  return find_in_words(text, start);
#endif
}

// Whether `text` may hold any of & < > " ': false means none, true sends the text to the exact
// search (it is also true for '#', which never stands in a text). A word at a time:
inline bool words_may_have_escapable(std::string_view text) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size < 8) return word_may_hit(short_text_word(bytes, size));
  for (std::size_t index = 0; index + 8 <= size; index += 8) {
    if (word_may_hit(load_word(bytes + index))) return true;
  }
  return word_may_hit(load_word(bytes + size - 8));
}

#if ZORVI_ESCAPE_SCAN_BLOCKS
// The same, a block at a time.
inline bool blocks_may_have_escapable(std::string_view text) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size < 8) return block_bits(block_may_match(from_word(short_text_word(bytes, size)))) != 0;
  if (size < 16) return block_bits(block_may_match(two_words(bytes, bytes + size - 8))) != 0;
  return long_text_may_hit(bytes, size);
}
#endif

// The fastest of the two.
inline bool may_have_escapable(std::string_view text) {
#if ZORVI_ESCAPE_SCAN_BLOCKS
  return blocks_may_have_escapable(text);
#else
  return words_may_have_escapable(text);
#endif
}

}  // namespace zorvi::core::escape_scan

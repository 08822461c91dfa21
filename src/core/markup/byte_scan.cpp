// The byte scanner's paths. The vector paths classify a whole block at once and turn the result
// into a bit mask, whose lowest set bit is the first non-text byte of the block.
#include "markup/byte_scan.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "markup/grammar.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#define ZORVI_SCAN_X86 1
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define ZORVI_SCAN_WASM 1
#endif

namespace zorvi::core {
namespace {

using grammar::kNonText;

constexpr std::array<bool, 256> make_non_text_table() {
  std::array<bool, 256> table{};
  for (const char byte : kNonText) table[static_cast<unsigned char>(byte)] = true;
  return table;
}

constexpr std::array<bool, 256> kIsNonText = make_non_text_table();

std::size_t scan_scalar(const unsigned char* bytes, std::size_t size, std::size_t start) {
  std::size_t index = start;
  while (index < size && !kIsNonText[bytes[index]]) ++index;
  return index;
}

std::uint64_t mask_scalar(const unsigned char* block) {
  std::uint64_t mask = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight look-ups give eight bytes of 0 or 1; one multiplication gathers them into a byte of
    // the mask, the first byte into its lowest bit.
    for (unsigned word = 0; word < 8; ++word) {
      unsigned char flags[8];
      for (unsigned index = 0; index < 8; ++index) {
        flags[index] = kIsNonText[block[8 * word + index]] ? 1 : 0;
      }
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, flags, sizeof bytes);
      mask |= ((bytes * 0x0102040810204080ULL) >> 56) << (8 * word);
    }
    return mask;
  }
  for (unsigned index = 0; index < 64; ++index) {
    mask |= static_cast<std::uint64_t>(kIsNonText[block[index]]) << index;
  }
  return mask;
}

#if ZORVI_SCAN_X86 || ZORVI_SCAN_WASM

// Scans whole blocks of Width bytes from start. The last block is loaded so that it ends at the
// end of the bytes, overlapping what was already scanned, and the overlap is masked off, so no
// byte past the end is read. Inputs shorter than one block go to the scalar path.
template <std::size_t Width, typename Classify>
inline std::size_t scan_blocks(const unsigned char* bytes, std::size_t size, std::size_t start,
                               Classify classify) {
  if (size < Width) return scan_scalar(bytes, size, start);
  std::size_t index = start;
  for (; index + Width <= size; index += Width) {
    if (const std::uint32_t mask = classify(bytes + index)) {
      return index + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
  if (index >= size) return size;
  const std::size_t last = size - Width;
  const std::uint32_t mask = classify(bytes + last) >> (index - last);
  return mask ? index + static_cast<std::size_t>(__builtin_ctz(mask)) : size;
}

// The nibble tables of a byte-class lookup: each high nibble that occurs among the non-text
// bytes gets its own bit, and the low-nibble entry holds the bits of the high nibbles that the
// low nibble completes to a non-text byte. A byte is non-text when the two entries share a bit.
struct NibbleTables {
  std::array<char, 16> low{};
  std::array<char, 16> high{};
};

constexpr NibbleTables make_nibble_tables() {
  NibbleTables tables;
  int next_bit = 1;
  for (const char character : kNonText) {
    const auto byte = static_cast<unsigned char>(character);
    if (tables.high[byte >> 4] == 0) {
      tables.high[byte >> 4] = static_cast<char>(next_bit);
      next_bit <<= 1;
    }
  }
  for (const char character : kNonText) {
    const auto byte = static_cast<unsigned char>(character);
    tables.low[byte & 0x0F] = static_cast<char>(tables.low[byte & 0x0F] | tables.high[byte >> 4]);
  }
  return tables;
}

constexpr NibbleTables kNibbles = make_nibble_tables();

#endif  // ZORVI_SCAN_X86 || ZORVI_SCAN_WASM

#if ZORVI_SCAN_WASM

// One bit per byte of 16, set for the non-text bytes: the nibble-table look-up with swizzle.
struct Simd128Classifier {
  v128_t low_table;
  v128_t high_table;

  static Simd128Classifier make() {
    return {wasm_v128_load(kNibbles.low.data()), wasm_v128_load(kNibbles.high.data())};
  }
  v128_t hits(const unsigned char* block) const {
    const v128_t v = wasm_v128_load(block);
    const v128_t low = wasm_i8x16_swizzle(low_table, wasm_v128_and(v, wasm_i8x16_splat(0x0F)));
    const v128_t high = wasm_i8x16_swizzle(high_table, wasm_u8x16_shr(v, 4));
    return wasm_v128_and(low, high);
  }
  std::uint32_t operator()(const unsigned char* block) const {
    return wasm_i8x16_bitmask(wasm_i8x16_ne(hits(block), wasm_i8x16_splat(0)));
  }
};

std::size_t scan_simd128(const unsigned char* bytes, std::size_t size, std::size_t start) {
  return scan_blocks<16>(bytes, size, start, Simd128Classifier::make());
}

std::uint64_t mask_simd128(const unsigned char* block) {
  const Simd128Classifier classify = Simd128Classifier::make();
  return static_cast<std::uint64_t>(classify(block)) |
         static_cast<std::uint64_t>(classify(block + 16)) << 16 |
         static_cast<std::uint64_t>(classify(block + 32)) << 32 |
         static_cast<std::uint64_t>(classify(block + 48)) << 48;
}

#endif  // ZORVI_SCAN_WASM

#if ZORVI_SCAN_X86

// One bit per byte of 16, set for the non-text bytes. Plain SSE2 has no byte shuffle, so the
// thirteen bytes are tested as two ranges, one pair that differs in one bit, and five single
// bytes: eleven tests where comparing each byte would take thirteen.
// The SSE2 tests below, one byte at a time: they must find exactly the non-text bytes.
constexpr bool sse2_tests_find(unsigned byte) {
  const auto in_three_from = [byte](unsigned lo) { return byte >= lo && byte < lo + 3; };
  return byte == '\n' || byte == '\r' || in_three_from('#') || in_three_from('(') ||
         (byte | 0x02) == '>' || byte == '[' || byte == ']' || byte == '_';
}
constexpr bool sse2_tests_match_the_grammar() {
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (sse2_tests_find(byte) != kIsNonText[byte]) return false;
  }
  return true;
}
static_assert(sse2_tests_match_the_grammar(),
              "the SSE2 tests must find the grammar's non-text bytes");

std::uint32_t classify_sse2(const unsigned char* block) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const auto equals = [&v](int byte) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(byte)));
  };
  // lo <= v < lo + 3, as a signed comparison after moving lo to -128.
  const auto in_three_from = [&v](int lo) {
    const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - lo)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + 3)));
  };
  const __m128i angles = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x02)), _mm_set1_epi8('>'));
  __m128i hits = _mm_or_si128(equals('\n'), equals('\r'));
  hits = _mm_or_si128(hits, in_three_from('#'));  // # $ %
  hits = _mm_or_si128(hits, in_three_from('('));  // ( ) *
  hits = _mm_or_si128(hits, angles);              // < >
  hits = _mm_or_si128(hits, _mm_or_si128(equals('['), equals(']')));
  hits = _mm_or_si128(hits, equals('_'));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
}

std::size_t scan_sse2(const unsigned char* bytes, std::size_t size, std::size_t start) {
  return scan_blocks<16>(bytes, size, start, classify_sse2);
}

std::uint64_t mask_sse2(const unsigned char* block) {
  return static_cast<std::uint64_t>(classify_sse2(block)) |
         static_cast<std::uint64_t>(classify_sse2(block + 16)) << 16 |
         static_cast<std::uint64_t>(classify_sse2(block + 32)) << 32 |
         static_cast<std::uint64_t>(classify_sse2(block + 48)) << 48;
}

// Both nibble tables twice over, one copy for each 128-bit lane, and the nibble mask: loaded
// whole, so that a classifier made for each block costs two loads.
struct alignas(32) WideNibbleTables {
  std::array<char, 32> low{};
  std::array<char, 32> high{};
  std::array<char, 32> nibble{};
};

constexpr WideNibbleTables make_wide_nibble_tables() {
  WideNibbleTables tables;
  for (std::size_t index = 0; index < 32; ++index) {
    tables.low[index] = kNibbles.low[index % 16];
    tables.high[index] = kNibbles.high[index % 16];
    tables.nibble[index] = 0x0F;
  }
  return tables;
}

constexpr WideNibbleTables kWideNibbles = make_wide_nibble_tables();

// One bit per byte of 32, set for the text bytes (the misses of the look-up), or for the
// non-text bytes: a nibble-table look-up with vpshufb.
struct Avx2Classifier {
  __m256i low_table;
  __m256i high_table;
  __m256i nibble;

  __attribute__((target("avx2"))) static __m256i load(const std::array<char, 32>& table) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(table.data()));
  }
  __attribute__((target("avx2"))) static Avx2Classifier make() {
    return {load(kWideNibbles.low), load(kWideNibbles.high), load(kWideNibbles.nibble)};
  }
  __attribute__((target("avx2"))) std::uint32_t misses(const unsigned char* block) const {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i low = _mm256_shuffle_epi8(low_table, _mm256_and_si256(v, nibble));
    const __m256i high =
        _mm256_shuffle_epi8(high_table, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    const __m256i hits = _mm256_and_si256(low, high);
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(hits, _mm256_setzero_si256())));
  }
  __attribute__((target("avx2"))) std::uint32_t operator()(const unsigned char* block) const {
    return ~misses(block);
  }
};

// flatten inlines the block loop and the classification here, where AVX2 may be used.
__attribute__((target("avx2"), flatten)) std::size_t scan_avx2(const unsigned char* bytes,
                                                               std::size_t size,
                                                               std::size_t start) {
  const Avx2Classifier classify = Avx2Classifier::make();
  return scan_blocks<32>(bytes, size, start, classify);
}

__attribute__((target("avx2"), flatten)) std::uint64_t mask_avx2(const unsigned char* block) {
  const Avx2Classifier classify = Avx2Classifier::make();
  return ~(static_cast<std::uint64_t>(classify.misses(block)) |
           static_cast<std::uint64_t>(classify.misses(block + 32)) << 32);
}

#endif  // ZORVI_SCAN_X86

using ScanFunction = std::size_t (*)(const unsigned char*, std::size_t, std::size_t);

ScanFunction scan_function(ScanPath path) {
  switch (path) {
#if ZORVI_SCAN_X86
    case ScanPath::Sse2:
      return scan_sse2;
    case ScanPath::Avx2:
      return scan_avx2;
#endif
#if ZORVI_SCAN_WASM
    case ScanPath::Simd128:
      return scan_simd128;
#endif
    default:
      return scan_scalar;
  }
}

std::size_t run(ScanFunction scan, std::string_view bytes, std::size_t start) {
  if (start >= bytes.size()) return bytes.size();
  return scan(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), start);
}

}  // namespace

bool scan_path_supported(ScanPath path) {
  switch (path) {
    case ScanPath::Scalar:
      return true;
#if ZORVI_SCAN_X86
    case ScanPath::Sse2:
      return true;
    case ScanPath::Avx2:
      return __builtin_cpu_supports("avx2");
#endif
#if ZORVI_SCAN_WASM
    case ScanPath::Simd128:
      return true;
#endif
    default:
      return false;
  }
}

ScanPath best_scan_path() {
#if ZORVI_SCALAR_SCAN
  return ScanPath::Scalar;
#else
  static const ScanPath best = scan_path_supported(ScanPath::Avx2)      ? ScanPath::Avx2
                               : scan_path_supported(ScanPath::Simd128) ? ScanPath::Simd128
                               : scan_path_supported(ScanPath::Sse2)    ? ScanPath::Sse2
                                                                        : ScanPath::Scalar;
  return best;
#endif
}

NonTextMask non_text_mask_function(ScanPath path) {
  switch (path) {
#if ZORVI_SCAN_X86
    case ScanPath::Sse2:
      return mask_sse2;
    case ScanPath::Avx2:
      return mask_avx2;
#endif
#if ZORVI_SCAN_WASM
    case ScanPath::Simd128:
      return mask_simd128;
#endif
    default:
      return mask_scalar;
  }
}

NonTextMask best_non_text_mask() {
  static const NonTextMask best = non_text_mask_function(best_scan_path());
  return best;
}

std::size_t find_non_text(std::string_view bytes, std::size_t start) {
  static const ScanFunction best = scan_function(best_scan_path());
  return run(best, bytes, start);
}

std::size_t find_non_text(std::string_view bytes, std::size_t start, ScanPath path) {
  return run(scan_function(path), bytes, start);
}

}  // namespace zorvi::core

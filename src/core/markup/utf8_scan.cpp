// Strict UTF-8 validation. The scalar path skips pure ASCII 64 bytes at a time and checks each
// sequence against the shared table; on x86-64 with AVX2, and in WebAssembly with SIMD, whole
// 64-byte blocks are checked at once (Keiser and Lemire's three look-ups), and the scalar path
// takes over only for the last bytes, or from just before a block found wrong, to say exactly
// where the well-formed bytes end.
#include "markup/utf8_scan.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && !defined(ZORVI_SCALAR_SCAN)
#include <immintrin.h>
#define ZORVI_UTF8_AVX2 1
#endif
#if defined(__wasm_simd128__) && !defined(ZORVI_SCALAR_SCAN)
#include <wasm_simd128.h>
#define ZORVI_UTF8_SIMD128 1
#endif

#include "support/utf8.hpp"

namespace zorvi::core {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

// One bit per byte of the 64 at `bytes`, set for those whose high bit is set.
std::uint64_t non_ascii_of_64(const unsigned char* bytes) {
#if defined(__wasm_simd128__)
  const auto high_of = [bytes](int offset) {
    return static_cast<std::uint64_t>(wasm_i8x16_bitmask(wasm_v128_load(bytes + offset)));
  };
  return high_of(0) | high_of(16) << 16 | high_of(32) << 32 | high_of(48) << 48;
#elif defined(__SSE2__)
  const auto high_of = [bytes](int offset) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + offset));
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v)));
  };
  return high_of(0) | high_of(16) << 16 | high_of(32) << 32 | high_of(48) << 48;
#else
  std::uint64_t mask = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // A block of ASCII, the usual case, takes one test. Otherwise the high bits of each eight
    // bytes, moved down to bit 0 of each, are gathered into a byte of the mask by one
    // multiplication, the first byte into its lowest bit.
    std::uint64_t words[8];
    std::memcpy(words, bytes, sizeof words);
    std::uint64_t any = 0;
    for (const std::uint64_t word : words) any |= word;
    if ((any & high_bits) == 0) return 0;
    for (unsigned word = 0; word < 8; ++word) {
      const std::uint64_t flags = (words[word] & high_bits) >> 7;
      mask |= ((flags * 0x0102040810204080ULL) >> 56) << (8 * word);
    }
    return mask;
  }
  for (unsigned index = 0; index < 64; ++index) {
    mask |= static_cast<std::uint64_t>(bytes[index] >> 7) << index;
  }
  return mask;
#endif
}

#if ZORVI_UTF8_AVX2 || ZORVI_UTF8_SIMD128

// Keiser and Lemire's check: each byte's error bits come from three 16-entry tables, indexed by
// the high and low half of the byte before it and the high half of the byte itself; what is
// left must be exactly the bytes that the lead two or three places back requires to be
// continuation bytes. The bit names say which fault a bit stands for.
constexpr std::uint8_t too_short = 1 << 0;   // a lead or ASCII byte after a lead
constexpr std::uint8_t too_long = 1 << 1;    // a continuation byte after ASCII
constexpr std::uint8_t overlong_3 = 1 << 2;  // E0 80..9F
constexpr std::uint8_t too_large = 1 << 3;   // F4 90..BF, F5..FF
constexpr std::uint8_t surrogate = 1 << 4;   // ED A0..BF
constexpr std::uint8_t overlong_2 = 1 << 5;  // C0, C1
constexpr std::uint8_t too_large_1000 = 1 << 6;
constexpr std::uint8_t overlong_4 = 1 << 6;  // F0 80..8F
constexpr std::uint8_t two_conts = 1 << 7;   // a continuation byte after another
constexpr std::uint8_t carry = too_short | too_long | two_conts;

alignas(16) constexpr std::uint8_t byte_1_high_entries[16] = {
    too_long,
    too_long,
    too_long,
    too_long,
    too_long,
    too_long,
    too_long,
    too_long,
    two_conts,
    two_conts,
    two_conts,
    two_conts,
    too_short | overlong_2,
    too_short,
    too_short | overlong_3 | surrogate,
    too_short | too_large | too_large_1000 | overlong_4};
alignas(16) constexpr std::uint8_t byte_1_low_entries[16] = {
    carry | overlong_3 | overlong_2 | overlong_4,
    carry | overlong_2,
    carry,
    carry,
    carry | too_large,
    carry | too_large | too_large_1000,
    carry | too_large | too_large_1000,
    carry | too_large | too_large_1000,
    carry | too_large | too_large_1000,
    carry | too_large | too_large_1000,
    carry | too_large | too_large_1000,
    carry | too_large | too_large_1000,
    carry | too_large | too_large_1000,
    carry | too_large | too_large_1000 | surrogate,
    carry | too_large | too_large_1000,
    carry | too_large | too_large_1000};
alignas(16) constexpr std::uint8_t byte_2_high_entries[16] = {
    too_short,
    too_short,
    too_short,
    too_short,
    too_short,
    too_short,
    too_short,
    too_short,
    too_long | overlong_2 | two_conts | overlong_3 | too_large_1000 | overlong_4,
    too_long | overlong_2 | two_conts | overlong_3 | too_large,
    too_long | overlong_2 | two_conts | surrogate | too_large,
    too_long | overlong_2 | two_conts | surrogate | too_large,
    too_short,
    too_short,
    too_short,
    too_short};
// A lead in the last three bytes of a vector whose sequence cannot end within them: the last
// 16 entries are those of a 16-byte vector, all 32 those of a 32-byte one.
alignas(32) constexpr std::uint8_t limit_entries[32] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,      255,      255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,      255,      255,
    255, 255, 255, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};

// Where the scalar check goes on after the blocks before `block` were found right. The block
// before `block` may itself hold the fault that was found only now (a sequence that its end
// cuts), and the byte at `block` may be a stray continuation rather than the tail of a sequence,
// so the check goes back a whole block, into bytes already found well-formed, and from there to
// the lead of the sequence under way, at most three bytes earlier.
std::size_t resume_before(const unsigned char* bytes, std::size_t block) {
  if (block < 64) return 0;
  std::size_t start = block - 64;
  for (int step = 0; step < 3 && start > 0 && support::utf8::is_continuation(bytes[start]);
       ++step) {
    --start;
  }
  return start;
}

#endif

#if ZORVI_UTF8_AVX2

__attribute__((target("avx2"))) inline __m256i table_of(const std::uint8_t (&entries)[16]) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
  return _mm256_broadcastsi128_si256(half);
}

// The 32 bytes ending `shift` bytes before `input`'s end, from `previous` and `input`.
template <int Shift>
__attribute__((target("avx2"))) inline __m256i earlier(__m256i input, __m256i previous) {
  return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - Shift);
}

struct Avx2Utf8Check {
  __m256i byte_1_high;
  __m256i byte_1_low;
  __m256i byte_2_high;
  __m256i low_nibble;
  __m256i incomplete_limit;

  __attribute__((target("avx2"))) static Avx2Utf8Check make() {
    return {table_of(byte_1_high_entries), table_of(byte_1_low_entries),
            table_of(byte_2_high_entries), _mm256_set1_epi8(0x0F),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(limit_entries))};
  }

  // The error bits of the 32 bytes `input`, which follow `previous`.
  __attribute__((target("avx2"))) __m256i errors(__m256i input, __m256i previous) const {
    const __m256i prev1 = earlier<1>(input, previous);
    const __m256i high_1 = _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low_nibble);
    const __m256i low_1 = _mm256_and_si256(prev1, low_nibble);
    const __m256i high_2 = _mm256_and_si256(_mm256_srli_epi16(input, 4), low_nibble);
    const __m256i special =
        _mm256_and_si256(_mm256_and_si256(_mm256_shuffle_epi8(byte_1_high, high_1),
                                          _mm256_shuffle_epi8(byte_1_low, low_1)),
                         _mm256_shuffle_epi8(byte_2_high, high_2));
    // Only a lead 111xxxxx two bytes back, or 1111xxxx three bytes back, keeps its high bit.
    const __m256i third = _mm256_subs_epu8(earlier<2>(input, previous), _mm256_set1_epi8(0x60));
    const __m256i fourth = _mm256_subs_epu8(earlier<3>(input, previous), _mm256_set1_epi8(0x70));
    const __m256i required =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    return _mm256_xor_si256(required, special);
  }
};

// How many leading bytes of `bytes` the blocks vouch for: a position at a sequence boundary
// before which everything is well-formed. The scalar path goes on from there.
__attribute__((target("avx2"))) std::size_t avx2_checked_start(const unsigned char* bytes,
                                                               std::size_t size) {
  static const Avx2Utf8Check check = Avx2Utf8Check::make();
  __m256i previous = _mm256_setzero_si256();
  __m256i incomplete = _mm256_setzero_si256();
  std::size_t block = 0;
  for (; size - block >= 64; block += 64) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + block));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + block + 32));
    __m256i error;
    if (_mm256_movemask_epi8(_mm256_or_si256(first, second)) == 0) {
      // ASCII can only go wrong by cutting a sequence that the block before left open.
      error = incomplete;
    } else {
      error = _mm256_or_si256(check.errors(first, previous), check.errors(second, first));
      incomplete = _mm256_subs_epu8(second, check.incomplete_limit);
    }
    if (!_mm256_testz_si256(error, error)) break;
    previous = second;
  }
  return resume_before(bytes, block);
}

#endif

#if ZORVI_UTF8_SIMD128

// The same check on 16-byte vectors, four to a block.
struct Simd128Utf8Check {
  v128_t byte_1_high = wasm_v128_load(byte_1_high_entries);
  v128_t byte_1_low = wasm_v128_load(byte_1_low_entries);
  v128_t byte_2_high = wasm_v128_load(byte_2_high_entries);
  v128_t incomplete_limit = wasm_v128_load(limit_entries + 16);

  // The 16 bytes ending `Shift` bytes before `input`'s end, from `previous` and `input`.
  template <int Shift>
  static v128_t earlier(v128_t input, v128_t previous) {
    return wasm_i8x16_shuffle(previous, input, 16 - Shift, 17 - Shift, 18 - Shift, 19 - Shift,
                              20 - Shift, 21 - Shift, 22 - Shift, 23 - Shift, 24 - Shift,
                              25 - Shift, 26 - Shift, 27 - Shift, 28 - Shift, 29 - Shift,
                              30 - Shift, 31 - Shift);
  }

  // The error bits of the 16 bytes `input`, which follow `previous`.
  v128_t errors(v128_t input, v128_t previous) const {
    const v128_t prev1 = earlier<1>(input, previous);
    const v128_t special = wasm_v128_and(
        wasm_v128_and(wasm_i8x16_swizzle(byte_1_high, wasm_u8x16_shr(prev1, 4)),
                      wasm_i8x16_swizzle(byte_1_low, wasm_v128_and(prev1, wasm_i8x16_splat(0x0F)))),
        wasm_i8x16_swizzle(byte_2_high, wasm_u8x16_shr(input, 4)));
    // Only a lead 111xxxxx two bytes back, or 1111xxxx three bytes back, keeps its high bit.
    const v128_t third = wasm_u8x16_sub_sat(earlier<2>(input, previous), wasm_i8x16_splat(0x60));
    const v128_t fourth = wasm_u8x16_sub_sat(earlier<3>(input, previous), wasm_i8x16_splat(0x70));
    const v128_t required =
        wasm_v128_and(wasm_v128_or(third, fourth), wasm_i8x16_splat(static_cast<char>(0x80)));
    return wasm_v128_xor(required, special);
  }
};

std::size_t simd128_checked_start(const unsigned char* bytes, std::size_t size) {
  const Simd128Utf8Check check;
  v128_t previous = wasm_i8x16_splat(0);
  v128_t incomplete = wasm_i8x16_splat(0);
  std::size_t block = 0;
  for (; size - block >= 64; block += 64) {
    const v128_t a = wasm_v128_load(bytes + block);
    const v128_t b = wasm_v128_load(bytes + block + 16);
    const v128_t c = wasm_v128_load(bytes + block + 32);
    const v128_t d = wasm_v128_load(bytes + block + 48);
    v128_t error;
    if (wasm_i8x16_bitmask(wasm_v128_or(wasm_v128_or(a, b), wasm_v128_or(c, d))) == 0) {
      // ASCII can only go wrong by cutting a sequence that the block before left open.
      error = incomplete;
    } else {
      error = wasm_v128_or(wasm_v128_or(check.errors(a, previous), check.errors(b, a)),
                           wasm_v128_or(check.errors(c, b), check.errors(d, c)));
      incomplete = wasm_u8x16_sub_sat(d, check.incomplete_limit);
    }
    if (wasm_v128_any_true(error)) break;
    previous = d;
  }
  return resume_before(bytes, block);
}

#endif

// Where a check stopped: at the end of the bytes, at the lead of a sequence that the end of the
// bytes cut short, or at the lead of an ill-formed sequence. Everything before is well-formed.
struct CheckedBytes {
  std::size_t length = 0;
  bool ill_formed = false;
};

CheckedBytes check_scalar(std::string_view bytes) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* position = begin;
  const auto* const end = position + bytes.size();
  const auto stopped = [&position, begin](bool ill_formed) {
    return CheckedBytes{static_cast<std::size_t>(position - begin), ill_formed};
  };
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
    if (length == 0) return stopped(!support::utf8::is_cut_sequence(rest));
    position += length;
  }
  return stopped(false);
}

CheckedBytes check(std::string_view bytes) {
  using VectorCheck = std::size_t (*)(const unsigned char*, std::size_t);
  VectorCheck vector_check = nullptr;
#if ZORVI_UTF8_AVX2
  static const bool use_avx2 = __builtin_cpu_supports("avx2");
  if (use_avx2) vector_check = avx2_checked_start;
#elif ZORVI_UTF8_SIMD128
  vector_check = simd128_checked_start;
#endif
  if (vector_check != nullptr && bytes.size() >= 128) {
    const std::size_t start =
        vector_check(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const CheckedBytes rest = check_scalar(bytes.substr(start));
    return {start + rest.length, rest.ill_formed};
  }
  return check_scalar(bytes);
}

std::optional<std::size_t> prefix_of(const CheckedBytes& checked) {
  if (checked.ill_formed) return std::nullopt;
  return checked.length;
}

}  // namespace

std::optional<std::size_t> checked_utf8_prefix(std::string_view bytes) {
  return prefix_of(check(bytes));
}

std::optional<std::size_t> checked_utf8_prefix_scalar(std::string_view bytes) {
  return prefix_of(check_scalar(bytes));
}

std::size_t first_invalid_utf8(std::string_view bytes) {
  const CheckedBytes checked = check(bytes);
  return checked.length == bytes.size() ? std::string_view::npos : checked.length;
}

bool is_valid_utf8(std::string_view bytes) { return check(bytes).length == bytes.size(); }

}  // namespace zorvi::core

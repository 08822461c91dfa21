// A source string as UTF-8, for the Node.js package: Node.js writes a string's UTF-16 code units
// with one copy, several times faster than it encodes UTF-8, and the module encodes them here.
// ASCII goes sixteen units a step.
#include <cstddef>
#include <cstdint>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {

constexpr unsigned char kReplacement[] = {0xEF, 0xBF, 0xBD};  // U+FFFD

// Encodes the code point that begins with the unit at `at`, of `units`; a surrogate without its
// pair is U+FFFD. Moves `at` past it and returns where its bytes end.
unsigned char* put_code_point(const char16_t* text, std::size_t& at, std::size_t units,
                              unsigned char* out) {
  const std::uint32_t unit = text[at++];
  if (unit < 0x80) {
    *out++ = static_cast<unsigned char>(unit);
  } else if (unit < 0x800) {
    *out++ = static_cast<unsigned char>(0xC0 | (unit >> 6));
    *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
  } else if (unit < 0xD800 || unit > 0xDFFF) {
    *out++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
    *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
  } else if (unit < 0xDC00 && at < units && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
    const std::uint32_t code_point = 0x10000 + ((unit - 0xD800) << 10) + (text[at++] - 0xDC00);
    *out++ = static_cast<unsigned char>(0xF0 | (code_point >> 18));
    *out++ = static_cast<unsigned char>(0x80 | ((code_point >> 12) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
  } else {
    for (const unsigned char byte : kReplacement) *out++ = byte;
  }
  return out;
}

}  // namespace

extern "C" {

// Encodes the `units` UTF-16 code units at `text` as UTF-8 into `out`, as TextEncoder does: a
// surrogate without its pair becomes U+FFFD. Returns the number of bytes written. `out` may lie
// before `text` in the same block, as long as `text` begins at least `units` bytes after it:
// each unit read gives at most three bytes, two more than it took, so writing never reaches a
// unit not yet read.
std::size_t zorvi_wasm_utf8_of_utf16(const char16_t* text, std::size_t units, unsigned char* out) {
  unsigned char* const start = out;
  std::size_t at = 0;
#if defined(__wasm_simd128__)
  while (units - at >= 16) {
    // The sixteen units are narrowed and stored whole, and as many taken as are ASCII before the
    // first that is not, which goes on its own. The store reaches no unit not yet taken: while
    // sixteen units are left, the output, at most three bytes a unit taken, stays sixteen bytes
    // or more before them.
    const v128_t low = wasm_v128_load(text + at);
    const v128_t high = wasm_v128_load(text + at + 8);
    const v128_t not_ascii = wasm_i16x8_splat(-0x80);
    const v128_t zero = wasm_i16x8_splat(0);
    const std::uint32_t beyond =
        static_cast<std::uint32_t>(
            wasm_i16x8_bitmask(wasm_i16x8_ne(wasm_v128_and(low, not_ascii), zero))) |
        static_cast<std::uint32_t>(
            wasm_i16x8_bitmask(wasm_i16x8_ne(wasm_v128_and(high, not_ascii), zero)))
            << 8;
    wasm_v128_store(out, wasm_u8x16_narrow_i16x8(low, high));
    if (beyond == 0) {
      out += 16;
      at += 16;
      continue;
    }
    const auto ascii = static_cast<std::size_t>(__builtin_ctz(beyond));
    out += ascii;
    at += ascii;
    out = put_code_point(text, at, units, out);
  }
#endif
  while (at < units) out = put_code_point(text, at, units, out);
  return static_cast<std::size_t>(out - start);
}

}  // extern "C"

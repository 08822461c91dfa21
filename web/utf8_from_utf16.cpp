// A JavaScript string's UTF-16 as UTF-8, for the Node.js package: Node.js copies a string's code
// units into memory several times faster than it encodes UTF-8. ASCII goes sixteen units a step.
#include <cstddef>
#include <cstdint>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

extern "C" {

// Writes the UTF-8 of `count` UTF-16 code units at `units` to `out`, a lone surrogate as U+FFFD
// (as TextEncoder does), and returns its length. `out` may start `count` bytes or more before
// `units` in the same block: what is written never reaches a unit not yet read.
std::size_t zorvi_wasm_utf8_from_utf16(const char16_t* units, std::size_t count, char* out) {
  auto* write = reinterpret_cast<unsigned char*>(out);
  std::size_t at = 0;
  while (at < count) {
#if defined(__wasm_simd128__)
    while (at + 16 <= count) {
      const v128_t low = wasm_v128_load(units + at);
      const v128_t high = wasm_v128_load(units + at + 8);
      if (!wasm_v128_any_true(wasm_v128_and(wasm_v128_or(low, high), wasm_i16x8_splat(-0x80)))) {
        wasm_v128_store(write, wasm_u8x16_narrow_i16x8(low, high));
        write += 16;
        at += 16;
      } else {
        break;
      }
    }
    if (at == count) break;
#endif
    std::uint32_t code_point = units[at++];
    if (code_point >= 0xD800 && code_point < 0xE000) {
      const bool paired = code_point < 0xDC00 && at < count && units[at] >= 0xDC00 && units[at] < 0xE000;
      code_point = paired ? 0x10000 + ((code_point - 0xD800) << 10) + (units[at++] - 0xDC00) : 0xFFFD;
    }
    if (code_point < 0x80) {
      *write++ = static_cast<unsigned char>(code_point);
    } else if (code_point < 0x800) {
      *write++ = static_cast<unsigned char>(0xC0 | (code_point >> 6));
      *write++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
      *write++ = static_cast<unsigned char>(0xE0 | (code_point >> 12));
      *write++ = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
      *write++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    } else {
      *write++ = static_cast<unsigned char>(0xF0 | (code_point >> 18));
      *write++ = static_cast<unsigned char>(0x80 | ((code_point >> 12) & 0x3F));
      *write++ = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
      *write++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    }
  }
  return static_cast<std::size_t>(write - reinterpret_cast<unsigned char*>(out));
}

}  // extern "C"

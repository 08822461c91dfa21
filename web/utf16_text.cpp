// The compiled HTML as UTF-16, for the Node.js package: V8 makes a string of UTF-16 code units
// with one copy, where it decodes UTF-8 one byte at a time. ASCII goes sixteen bytes a step.
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {

std::vector<char16_t> utf16_text;  // kept and refilled, like the HTML it is made from

// The index of the first byte of `text` from `at` that is not ASCII, or `length`.
std::size_t ascii_end(const unsigned char* text, std::size_t at, std::size_t length) {
#if defined(__wasm_simd128__)
  for (; at + 16 <= length; at += 16) {
    const v128_t bytes = wasm_v128_load(text + at);
    if (const std::uint32_t high = wasm_i8x16_bitmask(bytes)) return at + __builtin_ctz(high);
  }
#endif
  while (at < length && text[at] < 0x80) ++at;
  return at;
}

// Widens the ASCII bytes [from, to) of `text` into `out`.
char16_t* widen(const unsigned char* text, std::size_t from, std::size_t to, char16_t* out) {
#if defined(__wasm_simd128__)
  for (; from + 16 <= to; from += 16, out += 16) {
    const v128_t bytes = wasm_v128_load(text + from);
    wasm_v128_store(out, wasm_u16x8_extend_low_u8x16(bytes));
    wasm_v128_store(out + 8, wasm_u16x8_extend_high_u8x16(bytes));
  }
#endif
  while (from < to) *out++ = text[from++];
  return out;
}

}  // namespace

extern "C" {

// The UTF-16 code units of `text` (valid UTF-8: the HTML of a checked source), valid until the
// next call, with their count in *units; or NULL when `text` is all ASCII, which a one-byte
// decode turns into the same string without this copy. Running out of memory throws, as in
// the rest of the package's build.
const char16_t* zorvi_wasm_utf16(const char* text, std::size_t length, std::size_t* units) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t at = ascii_end(bytes, 0, length);
  *units = length;
  if (at == length) return nullptr;
  // A code unit a byte is the most UTF-8 needs: a code point of n bytes takes one or two units.
  if (utf16_text.size() < length) {
    utf16_text = std::vector<char16_t>();
    utf16_text.resize(length);
  }
  char16_t* out = widen(bytes, 0, at, utf16_text.data());
  while (at < length) {
    const unsigned lead = bytes[at];
    const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (width > length - at) {  // a sequence cut short, which valid UTF-8 never ends with
      *out++ = u'\uFFFD';
      break;
    }
    if (lead < 0x80) {
      const std::size_t end = ascii_end(bytes, at, length);
      out = widen(bytes, at, end, out);
      at = end;
    } else if (lead < 0xE0) {
      *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (bytes[at + 1] & 0x3F));
      at += 2;
    } else if (lead < 0xF0) {
      *out++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((bytes[at + 1] & 0x3F) << 6) |
                                     (bytes[at + 2] & 0x3F));
      at += 3;
    } else {
      const std::uint32_t code_point = ((lead & 0x07) << 18) | ((bytes[at + 1] & 0x3F) << 12) |
                                       ((bytes[at + 2] & 0x3F) << 6) | (bytes[at + 3] & 0x3F);
      *out++ = static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
      at += 4;
    }
  }
  *units = static_cast<std::size_t>(out - utf16_text.data());
  return utf16_text.data();
}

}  // extern "C"

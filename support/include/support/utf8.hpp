// The one table of well-formed UTF-8: what a lead byte announces and how long the sequence at
// the start of some bytes is. Everything that decodes or checks UTF-8 asks here.
#pragma once

#include <cstddef>
#include <string_view>

namespace support::utf8 {

// The length of the sequence a byte leads (0: it cannot lead one) and the range allowed for the
// second byte. The narrowed second-byte ranges are what rule out overlong forms, encoded
// surrogates and values above U+10FFFF; every later byte is a plain continuation byte.
struct LeadByte {
  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
};

constexpr LeadByte lead_byte(unsigned char lead) {
  if (lead < 0x80) return {1};
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// A byte below 0x80 is a whole character by itself.
constexpr bool is_ascii(char byte) { return static_cast<unsigned char>(byte) < 0x80U; }

namespace detail {

// Whether the first `count` bytes, the lead included, are what the lead byte allows.
constexpr bool agrees_with_lead(std::string_view bytes, const LeadByte& lead, std::size_t count) {
  if (count >= 2) {
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (second < lead.second_low || second > lead.second_high) return false;
  }
  for (std::size_t index = 2; index < count; ++index) {
    if (!is_continuation(static_cast<unsigned char>(bytes[index]))) return false;
  }
  return true;
}

}  // namespace detail

// The byte length of the well-formed sequence at the start of `bytes`, or 0 when they do not
// start with one: empty bytes, a byte that cannot lead, a wrong later byte, or a sequence cut
// short by the end of the bytes.
constexpr std::size_t sequence_length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const LeadByte lead = lead_byte(static_cast<unsigned char>(bytes[0]));
  if (lead.length == 0 || bytes.size() < lead.length) return 0;
  return detail::agrees_with_lead(bytes, lead, lead.length) ? lead.length : 0;
}

// True when `bytes` are fewer than their lead byte announces but right as far as they go, so
// that more bytes may yet complete the sequence.
constexpr bool is_cut_sequence(std::string_view bytes) {
  if (bytes.empty()) return false;
  const LeadByte lead = lead_byte(static_cast<unsigned char>(bytes[0]));
  return bytes.size() < lead.length && detail::agrees_with_lead(bytes, lead, bytes.size());
}

}  // namespace support::utf8

namespace support::utf8 {

// One step through text that may hold malformed bytes: the scalar value at the start and how many
// bytes it takes. A byte that starts no well-formed sequence is one step of its own, decoded as
// U+FFFD, so that every byte belongs to exactly one character.
struct Decoded {
  char32_t code_point = U'\uFFFD';
  std::size_t length = 1;
};

constexpr Decoded decode(std::string_view bytes) {
  const std::size_t length = sequence_length(bytes);
  if (length == 0) return {};
  const auto byte = [&bytes](std::size_t index) {
    return static_cast<unsigned char>(bytes[index]);
  };
  constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = byte(0) & lead_bits[length];
  for (std::size_t index = 1; index < length; ++index) value = (value << 6) | (byte(index) & 0x3FU);
  return {value, length};
}

// The bytes of the character at the start of non-empty bytes, as decode steps: a well-formed
// sequence, or one malformed byte.
constexpr std::size_t character_length(std::string_view bytes) {
  if (is_ascii(bytes[0])) return 1;
  const std::size_t length = sequence_length(bytes);
  return length == 0 ? 1 : length;
}

// The characters (Unicode scalar values) of some bytes, a malformed byte counting as one: the
// unit of every column a tool shows.
constexpr std::size_t count_characters(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < bytes.size(); at += character_length(bytes.substr(at))) ++count;
  return count;
}

}  // namespace support::utf8

namespace support::utf8 {

constexpr bool is_valid(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = sequence_length(bytes.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace support::utf8

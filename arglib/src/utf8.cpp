// Well-formed UTF-8 sequences by their lead byte; anything else is a one-byte character.
#include "utf8.hpp"

namespace arglib::utf8 {

namespace {

constexpr unsigned char kContinuationLow = 0x80;
constexpr unsigned char kContinuationHigh = 0xBF;

// The expected sequence length for a lead byte (0 if it cannot lead one) and the allowed range
// of the second byte, which is where overlong forms, surrogates and values past U+10FFFF are
// excluded.
struct LeadByte {
  std::size_t size = 0;
  unsigned char second_low = kContinuationLow;
  unsigned char second_high = kContinuationHigh;
};

LeadByte classify(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0};
  if (lead == 0xED) return {3, kContinuationLow, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  if (lead == 0xF4) return {4, kContinuationLow, 0x8F};
  return {};
}

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

}  // namespace

std::size_t character_size(std::string_view text, std::size_t offset) {
  const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const unsigned char lead = byte_at(0);
  if (lead < 0x80) return 1;
  const LeadByte shape = classify(lead);
  if (shape.size == 0 || text.size() - offset < shape.size) return 1;
  if (!in_range(byte_at(1), shape.second_low, shape.second_high)) return 1;
  for (std::size_t i = 2; i < shape.size; ++i) {
    if (!in_range(byte_at(i), kContinuationLow, kContinuationHigh)) return 1;
  }
  return shape.size;
}

std::string_view first_character(std::string_view text) {
  if (text.empty()) return text;
  return text.substr(0, character_size(text, 0));
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t offset = 0; offset < text.size(); offset += character_size(text, offset)) {
    ++count;
  }
  return count;
}

}  // namespace arglib::utf8

// UTF-8 validation at the edges of every sequence length, tried at every offset around the
// eight-byte ASCII fast path so that a fault in the block skipping cannot hide.
#include "modules/cli/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zorvi::cli {
namespace {

// The label serves the failure trace alone; valid is the verdict expected with and without ASCII
// around the bytes.
struct Sample {
  const char* label;
  std::string bytes;
  bool valid;
};

// Many rows sit on either side of a limit. E0 9F BF would decode to U+07FF, which fits in two
// bytes, so it is overlong, while E0 A0 80 is U+0800, the first to need three. F4 90 80 80 would
// be 110000 hex, one past the last code point. The NUL row passes its length, 3, because a plain
// literal would end at the NUL.
const Sample samples[] = {
    {"ASCII", "plain text", true},
    {"NUL is a character", std::string("a\0b", 3), true},
    {"U+0080", "\xC2\x80", true},
    {"U+07FF", "\xDF\xBF", true},
    {"U+0800", "\xE0\xA0\x80", true},
    {"U+D7FF, last before surrogates", "\xED\x9F\xBF", true},
    {"U+E000, first after surrogates", "\xEE\x80\x80", true},
    {"U+FFFF", "\xEF\xBF\xBF", true},
    {"U+10000", "\xF0\x90\x80\x80", true},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
    {"mixed", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80!", true},
    {"lone continuation", "\x80", false},
    {"continuation BF", "\xBF", false},
    {"overlong two-byte C0", "\xC0\x80", false},
    {"overlong two-byte C1", "\xC1\xBF", false},
    {"overlong three-byte", "\xE0\x9F\xBF", false},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
    {"surrogate U+D800", "\xED\xA0\x80", false},
    {"surrogate U+DFFF", "\xED\xBF\xBF", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"lead F5", "\xF5\x80\x80\x80", false},
    {"byte FE", "\xFE", false},
    {"byte FF", "\xFF", false},
    {"truncated two-byte", "\xC3", false},
    {"truncated three-byte", "\xE2\x82", false},
    {"truncated four-byte", "\xF0\x9F\x98", false},
    {"ASCII instead of continuation", "\xC3\x41", false},
    {"bad second of three", "\xE2\x28\xA1", false},
    {"bad third of three", "\xE2\x82\x28", false},
    {"bad fourth of four", "\xF0\x9F\x98\x28", false},
};

TEST(Utf8, JudgesEverySampleAtEveryAlignment) {
  for (const Sample& sample : samples) {
    // Prefixes 0 to 17 reach each remainder modulo eight at least twice, with up to two whole
    // ASCII blocks ahead of the sample.
    for (std::size_t prefix = 0; prefix <= 17; ++prefix) {
      const std::string bytes = std::string(prefix, 'p') + sample.bytes;
      SCOPED_TRACE(std::string(sample.label) + " after " + std::to_string(prefix) + " ASCII");
      // Here the sample ends the input, so a truncated sequence meets the end itself: six prefix
      // bytes and E2 82 make exactly one block of eight.
      EXPECT_EQ(is_valid_utf8(bytes), sample.valid);
      // Trailing ASCII must not complete a truncated sequence nor spoil a valid one.
      EXPECT_EQ(is_valid_utf8(bytes + "suffix..suffix.."), sample.valid);
    }
  }
}

// Forty bytes are five blocks, so the bad byte visits each place of each block. The check on the
// unchanged string shows that this byte alone causes the rejection.
TEST(Utf8, FindsOneBadByteAnywhereInLongAscii) {
  const std::string ascii(40, 'a');
  EXPECT_TRUE(is_valid_utf8(ascii));
  for (std::size_t position = 0; position < ascii.size(); ++position) {
    std::string bytes = ascii;
    bytes[position] = '\x80';
    EXPECT_FALSE(is_valid_utf8(bytes)) << "bad byte at " << position;
  }
}

TEST(Utf8, EmptyIsValid) { EXPECT_TRUE(is_valid_utf8("")); }

}  // namespace
}  // namespace zorvi::cli

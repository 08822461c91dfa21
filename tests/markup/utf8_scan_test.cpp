// UTF-8 validation at the edges of every sequence length, tried at every offset around the
// ASCII fast paths and the 64-byte blocks so that a fault in the block skipping cannot hide.
#include "markup/utf8_scan.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvi::core {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Each ill-formed sample goes wrong at its first byte.
struct Sample {
  const char* label;
  std::string bytes;
  bool valid;
};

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
    for (std::size_t prefix = 0; prefix <= 17; ++prefix) {
      const std::string bytes = std::string(prefix, 'p') + sample.bytes;
      SCOPED_TRACE(std::string(sample.label) + " after " + std::to_string(prefix) + " ASCII");
      EXPECT_EQ(is_valid_utf8(bytes), sample.valid);
      EXPECT_EQ(first_invalid_utf8(bytes), sample.valid ? npos : prefix);
      // Trailing ASCII must not complete a truncated sequence nor spoil a valid one.
      EXPECT_EQ(is_valid_utf8(bytes + "suffix..suffix.."), sample.valid);
    }
  }
}

// Long enough for whole 64-byte blocks to be checked at once: each sample at every offset of
// a text of mixed sequences, then that text cut at every length, agrees with the scalar path.
TEST(Utf8, BlockPathAgreesWithScalarPathAtEveryOffset) {
  std::string text;
  while (text.size() < 300) text += "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 plain words ";
  for (const Sample& sample : samples) {
    for (std::size_t offset = 0; offset <= 200; ++offset) {
      SCOPED_TRACE(std::string(sample.label) + " at " + std::to_string(offset));
      std::string bytes(offset, 'p');
      bytes += sample.bytes;
      bytes += text;
      EXPECT_EQ(is_valid_utf8(bytes), sample.valid);
      EXPECT_EQ(first_invalid_utf8(bytes), sample.valid ? npos : offset);
      EXPECT_EQ(checked_utf8_prefix(bytes), checked_utf8_prefix_scalar(bytes));
      // Inside the text, only between its characters.
      if ((static_cast<unsigned char>(text[offset]) & 0xC0U) == 0x80U) continue;
      const std::string inside = text.substr(0, offset) + sample.bytes + text;
      EXPECT_EQ(is_valid_utf8(inside), sample.valid);
      EXPECT_EQ(first_invalid_utf8(inside), sample.valid ? npos : offset);
      EXPECT_EQ(checked_utf8_prefix(inside), checked_utf8_prefix_scalar(inside));
    }
  }
  for (std::size_t length = 0; length <= text.size(); ++length) {
    const std::string_view cut = std::string_view(text).substr(0, length);
    SCOPED_TRACE("text cut at " + std::to_string(length));
    const auto prefix = checked_utf8_prefix(cut);
    EXPECT_EQ(prefix, checked_utf8_prefix_scalar(cut));
    // A character cut by the end is where the text stops being UTF-8.
    ASSERT_TRUE(prefix.has_value());
    EXPECT_EQ(first_invalid_utf8(cut), *prefix == length ? npos : *prefix);
  }
}

// A stray continuation byte right where a block starts, after a sequence that ends the block
// before: the block check must hand over to the scalar path at that sequence's lead, not at one
// of its continuation bytes.
TEST(Utf8, AStrayContinuationAfterASequenceThatEndsABlock) {
  for (const std::string sequence : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (const std::size_t boundary : {64, 128, 192}) {
      for (const std::size_t strays : {1, 2, 4}) {
        SCOPED_TRACE(std::to_string(sequence.size()) + "-byte sequence, " + std::to_string(strays) +
                     " strays at " + std::to_string(boundary));
        std::string bytes(boundary - sequence.size(), 'p');
        bytes += sequence;
        bytes += std::string(strays, '\xA8');
        bytes += std::string(150, 'q');
        EXPECT_EQ(first_invalid_utf8(bytes), boundary);
        EXPECT_EQ(checked_utf8_prefix(bytes), checked_utf8_prefix_scalar(bytes));
      }
    }
  }
}

TEST(Utf8, FindsOneBadByteAnywhereInLongAscii) {
  const std::string ascii(200, 'a');
  EXPECT_TRUE(is_valid_utf8(ascii));
  EXPECT_EQ(first_invalid_utf8(ascii), npos);
  for (std::size_t position = 0; position < ascii.size(); ++position) {
    std::string bytes = ascii;
    bytes[position] = '\x80';
    EXPECT_FALSE(is_valid_utf8(bytes)) << "bad byte at " << position;
    EXPECT_EQ(first_invalid_utf8(bytes), position);
  }
}

TEST(Utf8, EmptyIsValid) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_EQ(first_invalid_utf8(""), npos);
}

// A source is checked piece by piece: a sequence cut by the end of a piece is left for the next
// piece to complete, while one that is already wrong fails at once. Checked whole, both are
// ill-formed from their lead byte on.
TEST(Utf8, CheckedPrefixLeavesACutSequenceForTheNextPiece) {
  struct Case {
    const char* label;
    std::string bytes;
    std::optional<std::size_t> prefix;
  };
  const Case cases[] = {
      {"whole sequences", "ab\xC3\xA9\xF0\x9F\x98\x80", 8},
      {"two-byte cut after its lead", "ab\xC3", 2},
      {"three-byte cut after one byte", "ab\xE2", 2},
      {"three-byte cut after two bytes", "ab\xE2\x82", 2},
      {"four-byte cut after three bytes", "ab\xF0\x9F\x98", 2},
      {"cut after a whole sequence", "\xC3\xA9\xF0\x9F", 2},
      {"cut overlong form", "ab\xE0\x9F", std::nullopt},
      {"cut surrogate", "ab\xED\xA0", std::nullopt},
      {"cut value above U+10FFFF", "ab\xF4\x90", std::nullopt},
      {"cut with a wrong third byte", "ab\xF0\x9F\x28", std::nullopt},
      {"byte that leads nothing at the end", "ab\xFF", std::nullopt},
      {"lone continuation at the end", "ab\x80", std::nullopt},
  };
  for (const Case& test : cases) {
    for (std::size_t ascii = 0; ascii <= 17; ++ascii) {
      SCOPED_TRACE(std::string(test.label) + " after " + std::to_string(ascii) + " ASCII");
      const auto prefix = checked_utf8_prefix(std::string(ascii, 'p') + test.bytes);
      ASSERT_EQ(prefix.has_value(), test.prefix.has_value());
      if (prefix) {
        EXPECT_EQ(*prefix, ascii + *test.prefix);
      }
      // Every case that is not whole goes wrong at its third byte.
      const std::size_t whole = ascii + test.bytes.size();
      EXPECT_EQ(first_invalid_utf8(std::string(ascii, 'p') + test.bytes),
                prefix == whole ? npos : ascii + 2);
    }
  }
}

}  // namespace
}  // namespace zorvi::core

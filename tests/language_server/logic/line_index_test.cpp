// Line index and position conversion in the three encodings, with characters of every UTF-8
// length, line ends of every kind and positions that must clamp.
#include "logic/line_index.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zorvi::language_server {
namespace {

using Encoding = PositionEncoding;

// "a😀é€b": a (1 byte), 😀 U+1F600 (4 bytes, 2 UTF-16 units), é (2 bytes), € (3 bytes), b.
const std::string mixed =
    "a\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC"
    "b";

TEST(LineIndex, LinesEndAtLineFeedCarriageReturnOrBoth) {
  const std::string text = "a\nbc\r\nd\re\n";
  const LineIndex lines(text);
  ASSERT_EQ(lines.line_count(), 5u);
  EXPECT_EQ(lines.line_start(1), 2u);
  EXPECT_EQ(lines.line_end(1), 4u);
  EXPECT_EQ(lines.line_start(2), 6u);
  EXPECT_EQ(lines.line_start(3), 8u);
  EXPECT_EQ(lines.line_start(4), 10u);  // the empty line after the final line feed
  EXPECT_EQ(lines.line_end(4), 10u);
  EXPECT_EQ(lines.line_of(5), 1u);  // the '\n' of "\r\n" belongs to line 1
  EXPECT_EQ(lines.line_of(100), 4u);
}

TEST(LineIndex, EmptyTextHasOneEmptyLine) {
  const LineIndex lines("");
  ASSERT_EQ(lines.line_count(), 1u);
  EXPECT_EQ(lines.line_end(0), 0u);
}

struct ConversionCase {
  std::size_t offset;
  std::size_t utf8;
  std::size_t utf16;
  std::size_t utf32;
};

TEST(PositionConverter, CountsCodeUnitsOfEachEncoding) {
  const std::string text = "x\n" + mixed;
  const LineIndex lines(text);
  const ConversionCase cases[] = {
      {2, 0, 0, 0},    // a
      {3, 1, 1, 1},    // 😀
      {7, 5, 3, 2},    // é
      {9, 7, 4, 3},    // €
      {12, 10, 5, 4},  // b
      {13, 11, 6, 5},  // the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset));
    for (const auto& [encoding, units] :
         {std::pair{Encoding::utf8, c.utf8}, std::pair{Encoding::utf16, c.utf16},
          std::pair{Encoding::utf32, c.utf32}}) {
      PositionConverter positions(text, lines, encoding);
      EXPECT_EQ(positions.position_of(c.offset), (TextPosition{1, units}));
      EXPECT_EQ(positions.offset_of({1, units}), c.offset);
    }
  }
}

TEST(PositionConverter, PositionInsideACharacterGivesItsStart) {
  const LineIndex lines(mixed);
  // Between the two UTF-16 units of 😀, and inside its UTF-8 sequence.
  EXPECT_EQ(PositionConverter(mixed, lines, Encoding::utf16).offset_of({0, 2}), 1u);
  EXPECT_EQ(PositionConverter(mixed, lines, Encoding::utf8).offset_of({0, 3}), 1u);
  EXPECT_EQ(PositionConverter(mixed, lines, Encoding::utf8).offset_of({0, 6}), 5u);
}

TEST(PositionConverter, PositionsPastTheEndClamp) {
  const std::string text =
      "ab\r\n\xC3\xA9"
      "c\nd";
  const LineIndex lines(text);
  for (const Encoding encoding : {Encoding::utf8, Encoding::utf16, Encoding::utf32}) {
    const PositionConverter positions(text, lines, encoding);
    EXPECT_EQ(positions.offset_of({0, 99}), 2u);  // before the line break
    EXPECT_EQ(positions.offset_of({1, 99}), 7u);
    EXPECT_EQ(positions.offset_of({7, 0}), text.size());
  }
}

TEST(PositionConverter, OffsetsInALineBreakOrPastTheTextGiveTheLineEnd) {
  const std::string text = "\xC3\xA9\r\nb";
  const LineIndex lines(text);
  PositionConverter positions(text, lines, Encoding::utf16);
  EXPECT_EQ(positions.position_of(3), (TextPosition{0, 1}));  // between '\r' and '\n'
  EXPECT_EQ(positions.position_of(99), (TextPosition{1, 1}));
}

TEST(PositionConverter, IncreasingAndDecreasingOffsetsOnOneLineAgree) {
  const std::string text = mixed + mixed;
  const LineIndex lines(text);
  PositionConverter forward(text, lines, Encoding::utf16);
  std::vector<TextPosition> seen;
  for (std::size_t offset : {1u, 5u, 12u, 16u, 22u}) seen.push_back(forward.position_of(offset));
  PositionConverter backward(text, lines, Encoding::utf16);
  EXPECT_EQ(backward.position_of(22), seen[4]);
  EXPECT_EQ(backward.position_of(16), seen[3]);
  EXPECT_EQ(backward.position_of(1), seen[0]);
  EXPECT_EQ(backward.position_of(12), seen[2]);
  EXPECT_EQ(seen[4], (TextPosition{0, 12}));
}

}  // namespace
}  // namespace zorvi::language_server

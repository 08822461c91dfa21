// The programs' shared line model and character counter: where lines start and end under LF,
// CR and CR LF, and columns in Unicode scalar values, a malformed byte counting as one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/lines.hpp"
#include "support/utf8.hpp"

namespace {

// Places byte offsets in text by line and column and checks the answers against a table of
// expected values. Each table row goes to LineStarts, to a new LineScanner and to line_around, so
// the three must agree on where a line breaks. Because the scanner keeps its place between calls,
// a further test drives one scanner through many offsets and compares it with LineStarts. The last
// test covers the UTF-8 decoding and counting on which columns rest.
struct LineCase {
  const char* name;
  std::string text;
  std::size_t offset;
  std::size_t line, column;  // of the offset
  // Byte offsets from 0, with `end` exclusive; they are equal for an empty line, as after the
  // break in "ab\n" (3, 3).
  std::size_t begin, end;    // of its line, without the break
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name when a test fails.
void PrintTo(const LineCase& test, std::ostream* out) { *out << test.name; }

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, PlaceTheOffset) {
  const LineCase& test = GetParam();
  const support::LineStarts starts(test.text);
  const support::LineColumn at = starts.at(test.offset);
  EXPECT_EQ(at.line, test.line);
  EXPECT_EQ(at.column, test.column);
  support::LineScanner scanner(test.text);
  const support::LineColumn scanned = scanner.at(test.offset);
  EXPECT_EQ(scanned.line, test.line);
  EXPECT_EQ(scanned.column, test.column);
  const support::LineSpan span = support::line_around(test.text, test.offset);
  EXPECT_EQ(span.begin, test.begin);
  EXPECT_EQ(span.end, test.end);
}

// Inside CR LF the CR already counts as a column, so offset 3 of "ab\r\ncd" is column 4 although
// its line ends at 2. The malformed text is two literals because "\xFEb" would read the b as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(Cases, Lines,
                         ::testing::Values(LineCase{"Start", "ab\ncd", 0, 1, 1, 0, 2},
                                           LineCase{"AfterLineFeed", "ab\ncd", 4, 2, 2, 3, 5},
                                           LineCase{"AtTheBreakItEnds", "ab\ncd", 2, 1, 3, 0, 2},
                                           LineCase{"CarriageReturnAlone", "ab\rcd\re", 6, 3, 1, 6,
                                                    7},
                                           LineCase{"CrLfIsOneBreak", "ab\r\ncd", 4, 2, 1, 4, 6},
                                           LineCase{"InsideCrLf", "ab\r\ncd", 3, 1, 4, 0, 2},
                                           LineCase{"LfCrIsTwoBreaks", "a\n\rb", 3, 3, 1, 3, 4},
                                           LineCase{"AfterTheLastBreak", "ab\n", 3, 2, 1, 3, 3},
                                           LineCase{"PastTheEnd", "ab", 9, 1, 3, 0, 2},
                                           LineCase{"ColumnsCountCharacters",
                                                    "\xE6\xBC\xA2\xE5\xAD\x97 x", 7, 1, 4, 0, 8},
                                           LineCase{"MalformedByteIsOneColumn",
                                                    "a\xFF\xFE"
                                                    "b",
                                                    3, 1, 4, 0, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lines, CountsEveryLine) {
  EXPECT_EQ(support::LineStarts("").count(), 1u);
  // Lines start at 0, 3, 5 and 7: the empty one after the final break counts, and start() takes a
  // line number from 1.
  EXPECT_EQ(support::LineStarts("a\r\nb\rc\n").count(), 4u);
  EXPECT_EQ(support::LineStarts("a\r\nb\rc\n").start(3), 5u);
}

// The scanner continues from the last offset asked for, across CR LF pairs split by the offsets
// asked for, and starts again for an earlier one.
TEST(Lines, ScannerAgreesWithLineStartsInAnyOrder) {
  const std::string text = "a\r\n\xE6\xBC\xA2\rb\n\r\n\xF0\x9F\x98\x80x\r";
  const support::LineStarts starts(text);
  std::vector<std::size_t> offsets;
  // Includes offsets inside characters and CR LF pairs, the end, and one past it.
  for (std::size_t offset = 0; offset <= text.size() + 1; ++offset) offsets.push_back(offset);
  for (const bool backwards : {false, true}) {
    // One scanner serves a whole direction, so its kept position is tested too.
    support::LineScanner scanner(text);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const std::size_t offset = backwards ? offsets[offsets.size() - 1 - i] : offsets[i];
      const support::LineColumn expected = starts.at(offset);
      const support::LineColumn scanned = scanner.at(offset);
      EXPECT_EQ(scanned.line, expected.line) << offset;
      EXPECT_EQ(scanned.column, expected.column) << offset;
    }
  }
  support::LineScanner skipping(text);
  EXPECT_EQ(skipping.at(3).line, 2u);  // past the whole CR LF at once
  // The six lines start at 0, 3, 7, 9, 11 and 17, the last being empty.
  EXPECT_EQ(skipping.at(text.size()).line, 6u);
}

TEST(Characters, DecodeAndCount) {
  EXPECT_EQ(support::utf8::decode("\xF0\x9F\x98\x80").code_point, U'\U0001F600');
  EXPECT_EQ(support::utf8::decode("\xF0\x9F\x98\x80").length, 4u);
  EXPECT_EQ(support::utf8::decode("\xC3\xA9").code_point, U'\u00E9');
  // Overlong, surrogate and cut sequences are one replacement character per byte.
  for (const std::string bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE6\xBC"}) {
    // In turn: "/" in two bytes, U+D800, and a three-byte character without its last byte.
    EXPECT_EQ(support::utf8::decode(bad).code_point, U'\uFFFD') << bad;
    EXPECT_EQ(support::utf8::decode(bad).length, 1u) << bad;
    EXPECT_EQ(support::utf8::count_characters(bad), bad.size()) << bad;
    EXPECT_FALSE(support::utf8::is_valid(bad)) << bad;
  }
  EXPECT_EQ(support::utf8::count_characters("a\xE6\xBC\xA2\xF0\x9F\x98\x80"), 3u);
  EXPECT_TRUE(support::utf8::is_valid("a\xE6\xBC\xA2\xF0\x9F\x98\x80"));
  // Compiles only while count_characters can run in a constant expression.
  static_assert(support::utf8::count_characters("\xE6\xBC\xA2\xE5\xAD\x97") == 2);
}

}  // namespace

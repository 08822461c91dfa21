// Unit tests of the failure record: every cause the parser can fail on, with the construct it
// was reading, where that began and the step of a sequence, the same over the token cursor that
// production reads and over a lexed token stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "markup/document_sink.hpp"
#include "markup/grammar.hpp"
#include "markup/parsers.hpp"
#include "markup/token_cursor.hpp"
#include "test_support.hpp"

namespace zorvi::core {
namespace {

// `opening` is a byte offset, not a token index: in "z _a # c_" the bold starts at byte 2 though
// its marker is the second token. `step` is the zero-based place in a fixed token sequence. Both
// are 0 where they do not apply.
struct Case {
  std::string name;
  std::string source;
  Failure cause;
  Construct construct;
  std::uint64_t opening;
  std::uint8_t step;
  std::string message;
};

const std::string kEnd = "Unexpected end of token stream.";
const std::string kNoInline = "Expected an inline element.";

std::string expected(const char* type) {
  return std::string("Expected a token of type \"") + type + "\"!";
}

const std::vector<Case>& cases() {
  using enum Failure;
  using C = Construct;
  // The construct is the innermost open one: "~ *b\r\n" names the italic at 2, not the item at 0.
  // Text directly in a paragraph or heading gives None. The image sequence counts `>` 0, `(` 1,
  // `$` 2, `[` 3, text 4, `]` 5 and the second `[` 6, so ">($[a]" fails at step 6, and "~
  // >($[a][b])<3" at step 10, where `<` was due.
  static const std::vector<Case> table = {
      {"StrayMarkerInParagraph", "a $ b", StrayMarker, C::None, 0, 0, kNoInline},
      {"StrayMarkerInListItem", "x\n~ a ] b", StrayMarker, C::ListItem, 2, 0, kNoInline},
      {"StrayMarkerInBold", "_(", StrayMarker, C::Bold, 0, 0, kNoInline},
      {"CommentInHeading", "<3 a # c", CommentInLine, C::None, 0, 0, kNoInline},
      {"CommentInBold", "z _a # c_", CommentInLine, C::Bold, 2, 0, kNoInline},
      {"HeadingMarkerInListItem", "~ x <3 y", HeadingMarkerInLine, C::ListItem, 0, 0, kNoInline},
      {"HeadingMarkerInHeading", "<3 a<3", HeadingMarkerInLine, C::None, 0, 0, kNoInline},
      {"LineBreakInBold", "a _b\nc_", LineBreakInBold, C::Bold, 2, 0, kNoInline},
      {"LineBreakInItalicInListItem", "~ *b\r\n", LineBreakInItalic, C::Italic, 2, 0, kNoInline},
      {"CodeCutAfterAngle", "a <", CodeWithoutText, C::Code, 2, 1, kEnd},
      {"CodeWithoutText", "<>", CodeWithoutText, C::Code, 0, 1, expected("UserString")},
      {"CodeCutAfterText", "<a", CodeUnclosed, C::Code, 0, 2, kEnd},
      {"CodeClosedByOtherMarker", "<a_", CodeUnclosed, C::Code, 0, 2, expected("CloseAngle")},
      {"AngleBeforeText", ">a_", AngleStartsNothing, C::LinkedItem, 0, 0,
       "Expected a linked item."},
      {"AngleWithoutKind", "x >(a", AngleStartsNothing, C::LinkedItem, 2, 0,
       "Expected a linked item."},
      {"TextEndsAfterAngle", "a >", TextEndsAfterAngle, C::LinkedItem, 2, 0, kEnd},
      {"TextEndsAfterBracket", ">(", TextEndsAfterAngle, C::LinkedItem, 0, 0, kEnd},
      {"ImageCutAfterAlt", ">($[a]", IncompleteImage, C::Image, 0, 6, kEnd},
      {"ImageEndingInHeadingMarker", "~ >($[a][b])<3", IncompleteImage, C::Image, 2, 10,
       expected("OpenAngle")},
      {"LinkWithoutHref", ">(%[a][b]x", IncompleteLink, C::Link, 0, 9, expected("OpenSquare")},
      {"LinkWithoutText", "_>(%[a][", IncompleteLink, C::Link, 1, 7, kEnd},
  };
  return table;
}

// Parses the whole source from `stream` and compares the failure it records with the case.
template <typename Stream>
void expect_record(const Case& c, Stream& stream) {
  IgnoringSink sink;
  FailureContext got;
  // The record comes back through the pointer and the message in the result. Both are checked
  // because one message, such as kNoInline, covers several causes that the record tells apart.
  auto parsed = parse_document(stream, sink, &got);
  // Leaves this helper on an unexpected success, before error() is read.
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(got.cause, c.cause);
  EXPECT_EQ(got.construct, c.construct);
  EXPECT_EQ(got.opening, c.opening);
  EXPECT_EQ(got.step, c.step);
  EXPECT_EQ(parsed.error(), c.message);
}

class FailureRecord : public ::testing::TestWithParam<Case> {};

TEST_P(FailureRecord, OverTheCursor) {
  auto cursor = TokenCursor::open(GetParam().source);
  ASSERT_TRUE(cursor.ok());
  expect_record(GetParam(), cursor.value());
}

// Runs the same cases with the same numbers, so `opening` has to be a byte offset here too, though
// the stream moves by tokens.
TEST_P(FailureRecord, OverTheTokenStream) {
  auto stream = test::stream_of(GetParam().source);
  ASSERT_TRUE(stream.ok());
  expect_record(GetParam(), stream.value());
}

INSTANTIATE_TEST_SUITE_P(Sources, FailureRecord, ::testing::ValuesIn(cases()),
                         test::case_name<Case>);

// The causes that only the single-element entry points over a token stream can meet.
TEST(FailureRecord, SingleElementEntryPoints) {
  auto empty_line = test::stream_of("\n");
  ASSERT_TRUE(empty_line.ok());
  IgnoringSink sink;
  Parser<TokenStream, IgnoringSink> line_parser(empty_line.value(), sink);
  EXPECT_FALSE(line_parser.parse_inline());
  EXPECT_EQ(line_parser.failure().cause, Failure::LineBreakOutsideSpan);
  // The failed call did not consume the line break, so the test steps over it by hand to bring the
  // stream to its end.
  empty_line.value().advance();
  // The same parser is used again, and its record must now describe this second failure rather
  // than the first.
  EXPECT_FALSE(line_parser.parse_inline());
  EXPECT_EQ(line_parser.failure().cause, Failure::NothingToRead);

  auto text = test::stream_of("a");
  ASSERT_TRUE(text.ok());
  Parser<TokenStream, IgnoringSink> item_parser(text.value(), sink);
  // A list item has to begin with `~`, so plain text fails at once and the message names the
  // missing token type.
  EXPECT_FALSE(item_parser.parse_list_item());
  EXPECT_EQ(item_parser.failure().cause, Failure::NotAListItem);
  EXPECT_EQ(item_parser.take_message(), expected("Squiggly"));

  // Goes round the lexer: the token says it is text but has no string set, so the type check
  // passes and the later look at the text fails.
  Token text_token;
  text_token.token_type = TokenType::UserString;
  auto without_text = TokenStream::create(std::vector<Token>{text_token});
  ASSERT_TRUE(without_text.ok());
  Parser<TokenStream, IgnoringSink> text_parser(without_text.value(), sink);
  EXPECT_FALSE(text_parser.parse_inline());
  EXPECT_EQ(text_parser.failure().cause, Failure::TokenWithoutText);
}

}  // namespace
}  // namespace zorvi::core

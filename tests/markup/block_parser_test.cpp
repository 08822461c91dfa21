// Unit tests of the block parser: how lines become headings, lists, paragraphs and comments, where
// each statement ends, and the message and stream position of every failure, over the lexed token
// stream and over the token cursor.
#include "markup/block_parser.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "markup/token_cursor.hpp"
#include "test_support.hpp"

namespace zorvi::core {
namespace {

using test::bold;
using test::code;
using test::comment;
using test::heading;
using test::image;
using test::italic;
using test::item;
using test::link;
using test::list;
using test::paragraph;
using test::text;

// One accepted source and the statements it must give. The whole case goes to test::case_name, and
// gtest needs the resulting suffixes to be unique within the suite and made of letters, digits and
// underscores.
struct Success {
  std::string name;
  std::string source;
  std::vector<Statement> statements;
};

// One rejected source. `position` counts tokens already consumed, not bytes: in "a\n]" the text
// and the line break are taken, so the stream stands at 2, on the bracket that no element can
// start with.
struct Failure {
  std::string name;
  std::string source;
  std::string message;
  std::uint64_t position;  // where the stream stands afterwards
};

const std::string kNoInline = "Expected an inline element.";
const std::string kEnd = "Unexpected end of token stream.";

const std::vector<Success>& successes() {
  // A line break closes a paragraph, so "a\nb" gives two, while "~ a\n~ b" gives one list because
  // neighbouring item lines are gathered; a blank line between them gives two lists. Spaces stay
  // in the text: "~ a" yields " a". A `~` is a marker only where a run of text would start, so
  // "a~b" stays one text but "*a*~b" opens a list.
  static const std::vector<Success> cases = {
      {"LineBreaksOnly", "\n\r\n\r\n", {}},
      {"OneParagraph", "plain", {paragraph({text("plain")})}},
      {"TwoLinesTwoParagraphs", "a\nb", {paragraph({text("a")}), paragraph({text("b")})}},
      {"BlankLineBetweenParagraphs", "a\n\nb\n", {paragraph({text("a")}), paragraph({text("b")})}},
      {"CarriageReturnLineEnds", "a\rb\r", {paragraph({text("a")}), paragraph({text("b")})}},
      {"ListOfTwoItems", "~ a\n~ b", {list({item({text(" a")}), item({text(" b")})})}},
      {"BlankLineSplitsLists",
       "~ a\n\n~ b",
       {list({item({text(" a")})}), list({item({text(" b")})})}},
      {"ListThenParagraph", "~ a\ntext", {list({item({text(" a")})}), paragraph({text("text")})}},
      {"ParagraphThenList", "x\n~y", {paragraph({text("x")}), list({item({text("y")})})}},
      {"EmptyListItem", "~", {list({item()})}},
      {"EmptyListItemsAndBlankLine", "~\n~\n\n", {list({item(), item()})}},
      {"ListLineOfNestedItems", "~~a\n~b", {list({item({item({text("a")}), item({text("b")})})})}},
      {"ListItemWithSpans",
       "~ _b_ *i* <c>",
       {list({item({text(" "), bold({text("b")}), text(" "), italic({text("i")}), text(" "),
                    code("c")})})}},
      {"HeadingInsideLine", "I <3 you", {paragraph({text("I ")}), heading(1, {text(" you")})}},
      {"CommentInsideLine", "text # note", {paragraph({text("text ")}), comment()}},
      {"ListInsideLine", "*a*~b", {paragraph({italic({text("a")})}), list({item({text("b")})})}},
      {"SquigglyInsideRunStaysText", "a~b", {paragraph({text("a~b")})}},
      {"SquigglyInSpanIsNested",
       "a _~b\nc_",
       {paragraph({text("a "), bold({item({text("b")}), text("c")})})}},
      {"SquigglyEndingASpan", "a_~", {paragraph({text("a"), bold({item()})})}},
      {"HeadingMarkerEndsParagraph", "a<3b", {paragraph({text("a")}), heading(1, {text("b")})}},
      {"CommentEndsParagraphAndItsLineBreakIsDropped",
       "a#c\nb",
       {paragraph({text("a")}), comment(), paragraph({text("b")})}},
      {"BareHeading", "<3", {heading(1)}},
      {"BareHeadingWithLineBreak", "<3\n", {heading(1)}},
      {"BareHeadingThenParagraph", "<3\nx", {heading(1), paragraph({text("x")})}},
      {"HeadingLevelSeven", "<3<3<3<3<3<3<3 x", {heading(7, {text(" x")})}},
      {"HeadingWithCrLf", "\r\n<3 T\r\nu", {heading(1, {text(" T")}), paragraph({text("u")})}},
      {"HeadingGoesOnAfterNestedItem",
       "<3 _x_~y\nz",
       {heading(1, {text(" "), bold({text("x")}), item({text("y")}), text("z")})}},
      {"HeadingAfterNestedItemEndsAtNextLineBreak",
       "<3*a*~b\nc\nd",
       {heading(1, {italic({text("a")}), item({text("b")}), text("c")}), paragraph({text("d")})}},
      {"HeadingMarkersAfterContentStartNoHeading",
       "<3<3 a\n<3",
       {heading(2, {text(" a")}), heading(1)}},
      {"TwoComments", "# one\n# two", {comment(), comment()}},
      {"CommentAlone", "#", {comment()}},
      {"ParagraphOfSpans",
       "_a_ *b*",
       {paragraph({bold({text("a")}), text(" "), italic({text("b")})})}},
      {"ParagraphOfCode", "<c> d", {paragraph({code("c"), text(" d")})}},
      {"ParagraphOfImage", ">($[A cat][cat.png])<", {paragraph({image("A cat", "cat.png")})}},
      {"ParagraphOfLink",
       "see >(%[a][b][c])<.",
       {paragraph({text("see "), link("a", "b", "c"), text(".")})}},
      {"UnclosedSpanRunsToTheEnd", "_a", {paragraph({bold({text("a")})})}},
      {"SampleDocument",
       "<3 Title\n# a comment\nSome _bold_ and *italic* text with <code>.\n~ first item\n"
       "~ see >(%[docs][the docs][/docs/intro.html])<\n>($[A cat][cat.png])<\n",
       {heading(1, {text(" Title")}), comment(),
        paragraph({text("Some "), bold({text("bold")}), text(" and "), italic({text("italic")}),
                   text(" text with "), code("code"), text(".")}),
        list({item({text(" first item")}),
              item({text(" see "), link("docs", "the docs", "/docs/intro.html")})}),
        paragraph({image("A cat", "cat.png")})}},
  };
  return cases;
}

class ParseStatementsSuccess : public ::testing::TestWithParam<Success> {};

// Parses the same source twice, first from lexed tokens and then from a cursor opened on the raw
// text, and holds both results against one expected list.
TEST_P(ParseStatementsSuccess, BuildsTheStatementsAndExhaustsTheStream) {
  const Success& c = GetParam();
  auto stream = test::stream_of(c.source);
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<std::vector<Statement>> got = parse_statements(stream.value());
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got.value(), c.statements);
  // A parser that stopped early could still return the right statements when only line breaks are
  // left, as at the end of "a\n\nb\n"; the end position rules that out.
  EXPECT_TRUE(stream.value().exhausted());
  EXPECT_EQ(stream.value().position(), stream.value().size());

  if (c.source.empty()) return;
  auto cursor = TokenCursor::open(c.source);
  ASSERT_TRUE(cursor.ok());
  Result<std::vector<Statement>> read = parse_statements(cursor.value());
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), c.statements);
  EXPECT_TRUE(cursor.value().exhausted());
}

INSTANTIATE_TEST_SUITE_P(Sources, ParseStatementsSuccess, ::testing::ValuesIn(successes()),
                         test::case_name<Success>);

const std::vector<Failure>& failures() {
  // The position names the first token that could not be used, which is left unread, or the end of
  // the stream. In "~ a\n~ >($[a][b])<3" the first item is tokens 0 to 2, then come `~` at 3, a
  // space at 4 and the image from 5. `<3` is lexed as one heading marker, so at token 15 the plain
  // `<` that ends an image is missing.
  static const std::vector<Failure> cases = {
      {"CommentInHeading", "<3 Title # note", kNoInline, 2},
      {"CommentInListItem", "~ item # note", kNoInline, 2},
      {"HeadingMarkerInListItem", "~ a<3", kNoInline, 2},
      {"HeadingMarkerInHeadingContent", "<3 a<3", kNoInline, 2},
      {"LineStartingWithCloseSquare", "]", kNoInline, 0},
      {"CloseSquareAfterText", "]x", kNoInline, 0},
      {"CloseSquareOnSecondLine", "a\n]", kNoInline, 2},
      {"CloseSquareInsideParagraph", "a]", kNoInline, 1},
      {"OpenBracket", "(", kNoInline, 0},
      {"CloseBracket", ")", kNoInline, 0},
      {"OpenSquare", "[", kNoInline, 0},
      {"ImageMarker", "$", kNoInline, 0},
      {"LinkMarker", "%", kNoInline, 0},
      {"CloseSquareInHeading", "<3]", kNoInline, 1},
      {"CloseSquareInSecondListLine", "~a\n~]", kNoInline, 4},
      {"LinkMarkerAfterHeading", "<3<3\n%", kNoInline, 3},
      {"SpanMeetsLineBreak", "_a\nb", kNoInline, 2},
      {"CutCode", "<a", kEnd, 2},
      {"EmptyCode", "x <>", "Expected a token of type \"UserString\"!", 2},
      {"CutLinkedItem", "a >(", kEnd, 1},
      {"NotALinkedItem", "a >b_", "Expected a linked item.", 1},
      {"BrokenImageInList", "~ a\n~ >($[a][b])<3", "Expected a token of type \"OpenAngle\"!", 15},
      {"ErrorAfterGoodStatements", "# c\n<3 h\n~ i\np _%_", kNoInline, 10},
  };
  return cases;
}

class ParseStatementsFailure : public ::testing::TestWithParam<Failure> {};

// Statements parsed before the error are not returned: "# c\n<3 h\n~ i\np _%_" begins with three
// good ones, yet the result is just the message, with the stream at token 10, the `%`.
TEST_P(ParseStatementsFailure, GivesTheFirstMessageAndStopsWhereItFailed) {
  const Failure& c = GetParam();
  auto stream = test::stream_of(c.source);
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<std::vector<Statement>> got = parse_statements(stream.value());
  // The streamed text is evaluated only when the assertion fails, that is when a value exists, so
  // value() can be called there.
  ASSERT_FALSE(got.ok()) << ::testing::PrintToString(got.value());
  EXPECT_EQ(got.error(), c.message);
  EXPECT_EQ(stream.value().position(), c.position);

  auto cursor = TokenCursor::open(c.source);
  ASSERT_TRUE(cursor.ok());
  Result<std::vector<Statement>> read = parse_statements(cursor.value());
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), c.message);
  // The stream's own position was checked above, so equal marks tie the cursor to that same place.
  EXPECT_EQ(cursor.value().mark(), stream.value().mark());
}

INSTANTIATE_TEST_SUITE_P(Sources, ParseStatementsFailure, ::testing::ValuesIn(failures()),
                         test::case_name<Failure>);

TEST(ParseStatements, HeadingLevelHasNoUpperBound) {
  constexpr std::size_t kLevel = 1000000;
  // The level is the number of `<3` markers in a row, so these 2,000,002 bytes must give one
  // heading of level 1,000,000; the final line break ends it and adds no statement.
  auto stream = test::stream_of(test::repeated("<3", kLevel) + "x\n");
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<std::vector<Statement>> got = parse_statements(stream.value());
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got.value(), (std::vector<Statement>{heading(kLevel, {text("x")})}));
}

TEST(ParseStatements, MillionLevelListLine) {
  constexpr std::size_t kDeep = 1000000;
  // With three levels the source would be "~~~x\ny": each `~` opens an item inside the last, x
  // goes into the innermost, and the line break closes that item alone. At a million levels,
  // parsing, comparing and destroying must also manage without a stack frame per level.
  auto stream = test::stream_of(std::string(kDeep, '~') + "x\ny");
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<std::vector<Statement>> got = parse_statements(stream.value());
  ASSERT_TRUE(got.ok()) << got.error();
  // The innermost item takes the line break, so the item around it goes on with 'y'.
  InlineElement want = test::nested(kDeep,
                                    [](std::size_t level, InlineElements children) {
                                      // Level kDeep - 1 is the item right around the innermost
                                      // one, which is already in `children`, so y is appended as
                                      // the second child.
                                      if (level == kDeep - 1) children.push_back(text("y"));
                                      return InlineElement(ListItem{std::move(children)});
                                    },
                                    {text("x")});
  // Checked before indexing, since [0] on an empty vector is undefined behaviour.
  ASSERT_EQ(got.value().size(), 1u);
  // A plain boolean keeps a mismatch from printing both trees, which EXPECT_EQ would try to do
  // with a million levels.
  EXPECT_TRUE(got.value()[0] == list({want}));
}

}  // namespace
}  // namespace zorvi::core

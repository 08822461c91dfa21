// Unit tests of compile: whole sources to exact HTML bytes or to the first message of any stage,
// and sources nested a million levels deep.
#include "html/compile.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace zorvi::core {
namespace {

using namespace std::string_literals;

// Must stay even: the span tests repeat a two-character pair kDeep / 2 times to reach exactly
// kDeep levels.
constexpr std::size_t kDeep = 1000000;

struct Case {
  std::string name;
  std::string source;
  bool ok;
  std::string result;  // the HTML when ok, else the message
};

// The two helpers set the ok flag themselves, so a table row shows by its first word whether its
// last string is HTML or a message.
Case html(std::string name, std::string source, std::string result) {
  return {std::move(name), std::move(source), true, std::move(result)};
}
Case error(std::string name, std::string source, std::string message) {
  return {std::move(name), std::move(source), false, std::move(message)};
}

// The table is built on the first call, so it does not depend on the initialization order of other
// globals, and the returned reference stays valid while the tests run.
const std::vector<Case>& cases() {
  // Rows worth knowing before a change: seven "<3" markers give h7, as the level is not capped at
  // HTML's six. In "%[a][b][c]" the fields are alt, text and target. A blank line splits "~ a" and
  // "~ b" into two lists, while adjacent items share one. A source of line breaks alone is an
  // error, yet one with only a comment compiles to empty HTML. The NUL row needs the s suffix on
  // both strings, since a conversion from a plain literal would stop at the NUL.
  static const std::vector<Case> all = {
      html("SampleDocument",
           "<3 Title\n"
           "# a comment\n"
           "Some _bold_ and *italic* text with <code>.\n"
           "~ first item\n"
           "~ see >(%[docs][the docs][/docs/intro.html])<\n"
           ">($[A cat][cat.png])<\n",
           "<h1> Title</h1>"
           "<p>Some <strong>bold</strong> and <i>italic</i> text with <code>code</code>.</p>"
           "<ul><li> first item</li><li> see <a alt=\"docs\" href=\"/docs/intro.html\">the docs</a>"
           "</li></ul>"
           "<p><img alt=\"A cat\" src=\"cat.png\"/></p>"),
      html("OnlyAComment", "# nothing else", ""),
      html("CommentsAndBlankLines", "\n# a\n\n# b\n", ""),
      html("EmptySpansAndItem", "__\n**\n~",
           "<p><strong></strong></p><p><i></i></p><ul><li></li></ul>"),
      html("HeadingLevelSeven", "<3<3<3<3<3<3<3 x", "<h7> x</h7>"),
      html("BareHeading", "<3", "<h1></h1>"),
      html("Link", ">(%[a][b][c])<", "<p><a alt=\"a\" href=\"c\">b</a></p>"),
      html("QuoteInAlt", ">($[say \"hi\"][x.png])<",
           "<p><img alt=\"say \"hi\"\" src=\"x.png\"/></p>"),
      html("TwoParagraphs", "one\ntwo\n", "<p>one</p><p>two</p>"),
      html("NothingEscaped", "a & b's \"q\" ~/\\", "<p>a & b's \"q\" ~/\\</p>"),
      html("SpacesKept", "  lead and trail  ", "<p>  lead and trail  </p>"),
      html("HeadingInsideLine", "I <3 you", "<p>I </p><h1> you</h1>"),
      html("CommentInsideLine", "text # note", "<p>text </p>"),
      html("HeadingGoesOnAfterNestedItem", "<3 _x_~y\nz",
           "<h1> <strong>x</strong><li>y</li>z</h1>"),
      html("TwoLists", "~ a\n\n~ b", "<ul><li> a</li></ul><ul><li> b</li></ul>"),
      html("CrLfAndCrLineEnds", "<3 T\r\n~ i\r\rp\r", "<h1> T</h1><ul><li> i</li></ul><p>p</p>"),
      html("MultiByteText", "é 日本 😀 <ü>", "<p>é 日本 😀 <code>ü</code></p>"),
      html("NulByteIsText", "a\0b"s, "<p>a\0b</p>"s),
      html("ListThenParagraph", "*a*~b\nc", "<p><i>a</i></p><ul><li>b</li></ul><p>c</p>"),
      error("EmptySource", "", "The supplied string cannot be empty."),
      error("LineBreaksOnly", "\n\r\n\r", "Statement vector cannot be empty."),
      error("CommentInHeading", "<3 Title # note", "Expected an inline element."),
      error("CommentInListItem", "~ item # note", "Expected an inline element."),
      error("LineStartingWithCloseSquare", "ok\n] no", "Expected an inline element."),
      error("CutCode", "text <a", "Unexpected end of token stream."),
      error("EmptyCode", "<>", "Expected a token of type \"UserString\"!"),
      error("UnclosedCode", "<a_b>", "Expected a token of type \"CloseAngle\"!"),
      error("NotALinkedItem", ">a_", "Expected a linked item."),
      error("ImageBeforeThree", ">($[a][b])<3", "Expected a token of type \"OpenAngle\"!"),
      error("LinkWithTwoFields", ">(%[a][b])<", "Expected a token of type \"OpenSquare\"!"),
      error("SpanAcrossLines", "_a\nb_", "Expected an inline element."),
      error("ErrorAfterGoodStatements", "<3 ok\n~ ok\nok\n*%*", "Expected an inline element."),
  };
  return all;
}

class Compile : public ::testing::TestWithParam<Case> {};

TEST_P(Compile, GivesExactHtmlOrTheFirstMessage) {
  const Case& c = GetParam();
  Result<std::string> got = compile(c.source);
  if (c.ok) {
    // The ASSERT forms end the test here, so value() is not read from a failed result, nor error()
    // from a successful one in the other branch.
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), c.result);
  } else {
    ASSERT_FALSE(got.ok()) << "gave " << ::testing::PrintToString(got.value());
    EXPECT_EQ(got.error(), c.result);
  }
}

// GoogleTest needs the generated names to be unique within the suite and made of letters, digits
// and underscores, which limits what a new row may be called.
INSTANTIATE_TEST_SUITE_P(Sources, Compile, ::testing::ValuesIn(cases()), test::case_name<Case>);

// Each "~" opens an item inside the one before, and only the outermost gets a ul: "~~" would give
// <ul><li><li></li></li></ul>. Code that recursed once per level could run out of stack at this
// depth.
TEST(DeepCompile, MillionNestedListItems) {
  Result<std::string> got = compile(std::string(kDeep, '~'));
  ASSERT_TRUE(got.ok()) << got.error();
  const std::string want =
      "<ul>" + test::repeated("<li>", kDeep) + test::repeated("</li>", kDeep) + "</ul>";
  // Compared through EXPECT_TRUE so that a mismatch prints a size instead of two strings of
  // 9,000,009 bytes each.
  EXPECT_TRUE(got.value() == want) << "got " << got.value().size() << " bytes";
}

// Spans still open at the end of the input are closed there, so both sources must give the same
// HTML. With one pair, "_*" and "_**_" followed by a line feed both give
// <p><strong><i></i></strong></p>.
TEST(DeepCompile, MillionAlternatingSpans) {
  const std::string want = "<p>" + test::repeated("<strong><i>", kDeep / 2) +
                           test::repeated("</i></strong>", kDeep / 2) + "</p>";
  const std::string open = test::repeated("_*", kDeep / 2);
  for (const std::string& source : {open, open + test::repeated("*_", kDeep / 2) + "\n"}) {
    Result<std::string> got = compile(source);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_TRUE(got.value() == want) << "got " << got.value().size() << " bytes";
  }
}

TEST(DeepCompile, ErrorAtTheDeepestLevel) {
  // Three ways to fail at full depth: a "%" inside the last item, a line feed while the spans are
  // open, and a "]" inside spans under a heading. Unlike the end of the input, a line feed does
  // not close open spans.
  const std::vector<std::string> sources = {std::string(kDeep, '~') + "%",
                                            test::repeated("_*", kDeep / 2) + "\n",
                                            "<3" + test::repeated("*_", kDeep / 2) + "]"};
  for (const std::string& source : sources) {
    Result<std::string> got = compile(source);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "Expected an inline element.");
  }
}

// Repeated markers raise one heading's level instead of nesting, so a million of them still yield
// a single pair of tags with the count in decimal.
TEST(DeepCompile, MillionHeadingMarkers) {
  Result<std::string> got = compile(test::repeated("<3", kDeep));
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got.value(), "<h1000000></h1000000>");
}

}  // namespace
}  // namespace zorvi::core

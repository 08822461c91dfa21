// Unit tests of the HTML emitters: the template of every tree node, texts passed through
// unescaped, the one emission error, and trees a million levels deep.
#include "html/emitter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "test_support.hpp"

namespace zorvi::core {
namespace {

using test::bold;
using test::code;
using test::image;
using test::italic;
using test::item;
using test::link;
using test::text;

// Deep enough that code recursing once per level would run out of a typical call stack, so the
// tests using it need building, emitting and freeing a tree to work without such recursion. The
// value is even, which matters for alternating spans: level kDeep is an <i>, level kDeep - 1 a
// <strong>.
constexpr std::size_t kDeep = 1000000;

TEST(InlineToHtml, EveryVariantHasItsTemplate) {
  struct Case {
    const char* what;
    InlineElement element;
    std::string html;
  };
  // The expected strings are raw on purpose: a quote inside alt or an ampersand in a URL comes out
  // untouched, even where the resulting attribute is no longer well formed. The helpers take
  // image(alt, src) and link(alt, text, href), so link("a", "b", "c") prints c as the href and b
  // between the tags.
  const std::vector<Case> cases = {
      {"text", text("plain"), "plain"},
      {"text unescaped", text("a & b's \"q\" / \\ é"), "a & b's \"q\" / \\ é"},
      {"text spaces", text("  two  "), "  two  "},
      {"empty text", text(""), ""},
      {"code", code("x = 1"), "<code>x = 1</code>"},
      {"empty code", code(""), "<code></code>"},
      {"image", image("A cat", "cat.png"), "<img alt=\"A cat\" src=\"cat.png\"/>"},
      {"image quote in alt", image("say \"hi\"", "a&b.png"),
       "<img alt=\"say \"hi\"\" src=\"a&b.png\"/>"},
      {"link puts href before text", link("a", "b", "c"), "<a alt=\"a\" href=\"c\">b</a>"},
      {"link spaces kept", link(" a ", " b ", " c "), "<a alt=\" a \" href=\" c \"> b </a>"},
      {"empty list item", item(), "<li></li>"},
      {"empty bold", bold(), "<strong></strong>"},
      {"empty italic", italic(), "<i></i>"},
      {"children joined in order", bold({text("a"), italic({text("b")}), code("c"), text("d")}),
       "<strong>a<i>b</i><code>c</code>d</strong>"},
      {"nested everything", item({italic({bold({item({image("i", "s")}), link("x", "y", "z")})})}),
       "<li><i><strong><li><img alt=\"i\" src=\"s\"/></li><a alt=\"x\" href=\"z\">y</a></strong>"
       "</i></li>"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and c.what tells which
  // row failed.
  for (const Case& c : cases) EXPECT_EQ(inline_to_html(c.element), c.html) << c.what;
}

TEST(StatementToHtml, EveryStatementHasItsTemplate) {
  struct Case {
    const char* what;
    Statement statement;
    std::string html;
  };
  // A comment yields an empty string, with no newline or placeholder. The heading level is printed
  // as a full 64-bit decimal and is not limited to 6: 1234567890123 does not fit in 32 bits and
  // UINT64_MAX does not fit in a signed 64-bit integer, so a narrower or signed conversion on the
  // way would change the tag.
  const std::vector<Case> cases = {
      {"comment", test::comment(), ""},
      {"paragraph", test::paragraph({text("a "), bold({text("b")})}),
       "<p>a <strong>b</strong></p>"},
      {"list", test::list({item({text(" one")}), item()}), "<ul><li> one</li><li></li></ul>"},
      {"list without items", test::list({}), "<ul></ul>"},
      {"list item holding text", test::list({item({item({text("x")}), text("y")})}),
       "<ul><li><li>x</li>y</li></ul>"},
      {"heading", test::heading(1, {text(" Title")}), "<h1> Title</h1>"},
      {"empty heading", test::heading(2), "<h2></h2>"},
      {"heading seven", test::heading(7, {text("x")}), "<h7>x</h7>"},
      {"heading of many digits", test::heading(1234567890123, {}),
       "<h1234567890123></h1234567890123>"},
      {"largest heading level", test::heading(UINT64_MAX, {text("m")}),
       "<h18446744073709551615>m</h18446744073709551615>"},
  };
  for (const Case& c : cases) {
    Result<std::string> html = statement_to_html(c.statement);
    // ASSERT leaves the test on an error, so value() below is read only from a result that holds
    // HTML.
    ASSERT_TRUE(html.ok()) << c.what << ": " << html.error();
    EXPECT_EQ(html.value(), c.html) << c.what;
  }
}

TEST(StatementToHtml, PiecesOfTheSampleDocument) {
  // Realistic mixes of text and spans, where spaces sit at the edges of neighbouring texts: "Some
  // " before a bold and " and " after it must keep their blanks, since the emitter adds no
  // separators of its own.
  const std::vector<std::pair<Statement, std::string>> pieces = {
      {test::heading(1, {text(" Title")}), "<h1> Title</h1>"},
      {test::comment(), ""},
      {test::paragraph({text("Some "), bold({text("bold")}), text(" and "),
                        italic({text("italic")}), text(" text with "), code("code"), text(".")}),
       "<p>Some <strong>bold</strong> and <i>italic</i> text with <code>code</code>.</p>"},
      {test::list({item({text(" first item")}),
                   item({text(" see "), link("docs", "the docs", "/docs/intro.html")})}),
       "<ul><li> first item</li><li> see <a alt=\"docs\" href=\"/docs/intro.html\">the docs</a>"
       "</li></ul>"},
      {test::paragraph({image("A cat", "cat.png")}), "<p><img alt=\"A cat\" src=\"cat.png\"/></p>"},
  };
  for (const auto& [statement, piece] : pieces) {
    Result<std::string> html = statement_to_html(statement);
    ASSERT_TRUE(html.ok()) << html.error();
    EXPECT_EQ(html.value(), piece);
  }
}

TEST(StatementToHtml, ListItemsMustBeListItems) {
  // The rule covers the direct children of a list. A good first item does not excuse a later bad
  // one, and bold({item()}) is refused because the item is wrapped in another element. A list with
  // no children breaks no rule and is accepted in the table above.
  const std::vector<Statement> lists = {
      test::list({text("x")}),
      test::list({item({text("a")}), text("x")}),
      test::list({item(), item(), bold({item()})}),
      test::list({code("c")}),
      test::list({image("a", "s")}),
      test::list({link("a", "t", "h")}),
      test::list({italic()}),
  };
  for (const Statement& statement : lists) {
    Result<std::string> html = statement_to_html(statement);
    // The streamed operands are evaluated only when the assertion fails, which here means that the
    // result is ok, so html.value() is valid in the message.
    ASSERT_FALSE(html.ok()) << ::testing::PrintToString(statement) << " gave " << html.value();
    EXPECT_EQ(html.error(), "Unexpected statement type.");
  }
}

// The HTML of alternating_spans(depth).
std::string alternating_html(std::size_t depth, std::string_view inside = "") {
  // Odd levels are <strong> and even ones <i>, counted from the outside. Depth 3 around "x" gives
  // <strong><i><strong>x</strong></i></strong>, and depth 0 gives the inner text alone.
  std::string open;
  std::string close;
  for (std::size_t level = 1; level <= depth; ++level) open += level % 2 == 1 ? "<strong>" : "<i>";
  // Closing tags run from the innermost level outwards. The loop stops at 1, so the unsigned
  // counter ends at 0 and does not wrap.
  for (std::size_t level = depth; level >= 1; --level)
    close += level % 2 == 1 ? "</strong>" : "</i>";
  return open + std::string(inside) + close;
}

TEST(DeepHtml, MillionLevelsOfSpansAndItems) {
  // Compared with == inside EXPECT_TRUE so that a failure does not print both strings: a pair of
  // levels takes 24 bytes of tags, so a million levels make 12 MB.
  EXPECT_TRUE(inline_to_html(test::alternating_spans(kDeep)) == alternating_html(kDeep));
  // One level fewer makes the innermost element a <strong>, so both kinds of tag are tried at the
  // bottom of the tree.
  EXPECT_TRUE(inline_to_html(test::alternating_spans(kDeep - 1)) == alternating_html(kDeep - 1));

  // The code element sits in the innermost item, so the writer has to reach the bottom and then
  // close a million items in turn.
  const std::string items =
      test::repeated("<li>", kDeep) + "<code>x</code>" + test::repeated("</li>", kDeep);
  Result<std::string> list =
      statement_to_html(test::list({test::nested_items(kDeep, {code("x")})}));
  ASSERT_TRUE(list.ok()) << list.error();
  EXPECT_TRUE(list.value() == "<ul>" + items + "</ul>");

  // The text after the deep span checks that the walk returns to the heading's own children once
  // the span is closed: "t" must land after the last closing tag and before </h4>.
  Result<std::string> heading =
      statement_to_html(test::heading(4, {test::alternating_spans(kDeep), text("t")}));
  ASSERT_TRUE(heading.ok()) << heading.error();
  EXPECT_TRUE(heading.value() == "<h4>" + alternating_html(kDeep) + "t</h4>");
}

TEST(DeepHtml, BadItemAfterADeepOne) {
  // The valid first item is a million levels deep, so the refusal of its sibling has to hold up
  // next to a huge subtree, and the result must be the error alone, without the HTML of the good
  // item.
  Result<std::string> html =
      statement_to_html(test::list({test::nested_items(kDeep), text("not an item")}));
  ASSERT_FALSE(html.ok());
  EXPECT_EQ(html.error(), "Unexpected statement type.");
}

}  // namespace
}  // namespace zorvi::core

// The editor features over small documents: outline nesting, folding, semantic tokens, hover and
// the placement of diagnostics, in the encodings where it matters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/diagnostics.hpp"
#include "logic/folding.hpp"
#include "logic/hover.hpp"
#include "logic/outline.hpp"
#include "logic/semantic_tokens.hpp"

namespace zorvi::language_server {
namespace {

using Encoding = PositionEncoding;

// One character of three widths: 4 bytes in UTF-8, 2 units in UTF-16, 1 in UTF-32. Placed before a
// span, it makes the expected columns differ by encoding.
const std::string smile = "\xF0\x9F\x98\x80";

// Shared by the outline and folding tests, whose expected numbers are the zero-based lines at the
// right; inserting or removing a line here shifts both.
const std::string sections =
    "<3 Intro\n"         // 0
    "text\n"             // 1
    "<3<3 Part _one_\n"  // 2
    "~ a\n"              // 3
    "<3<3<3 Deep\n"      // 4
    "<3<3 Part two\n"    // 5
    "\n"                 // 6
    "<3 End\n"           // 7
    "~ x\n"              // 8
    "~ y\n";             // 9

TEST(Outline, NestsHeadingsByLevel) {
  const Document document(sections, 1);
  const std::vector<OutlineSymbol> symbols = outline(document, Encoding::utf16);
  struct Expected {
    const char* name;
    std::size_t depth;
    TextRange range;
    TextRange selection;
  };
  const Expected expected[] = {
      {"Intro", 0, {{0, 0}, {5, 13}}, {{0, 3}, {0, 8}}},
      {"Part one", 1, {{2, 0}, {4, 11}}, {{2, 5}, {2, 15}}},
      {"Deep", 2, {{4, 0}, {4, 11}}, {{4, 7}, {4, 11}}},
      {"Part two", 1, {{5, 0}, {5, 13}}, {{5, 5}, {5, 13}}},
      {"End", 0, {{7, 0}, {9, 3}}, {{7, 3}, {7, 6}}},
  };
  // Fatal on a mismatch, since the loop indexes `expected` by the position in `symbols`.
  ASSERT_EQ(symbols.size(), std::size(expected));
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(symbols[i].name, expected[i].name);
    EXPECT_EQ(symbols[i].depth, expected[i].depth);
    EXPECT_EQ(symbols[i].range, expected[i].range);
    EXPECT_EQ(symbols[i].selection_range, expected[i].selection);
  }
}

// Depth counts enclosing headings, not markers. Here `a` (level 3) has no parent and gets 0, `b`
// (level 1) gets 0, `c` (level 4) sits directly under `b` at 1, and `d` (level 2) closes `c` and
// is also a child of `b`, at 1.
TEST(Outline, SkippedLevelsNestAndDeepOutlinesFlattenAtTheLimit) {
  const Document skipped("<3<3<3 a\n<3 b\n<3<3<3<3 c\n<3<3 d\n", 1);
  std::vector<std::size_t> depths;
  for (const auto& symbol : outline(skipped, Encoding::utf16)) depths.push_back(symbol.depth);
  EXPECT_EQ(depths, (std::vector<std::size_t>{0, 0, 1, 1}));

  // Each heading is one level below the last, so without a limit the depth would grow to the end;
  // the last ten must stay in the outline, held at the deepest permitted depth.
  std::string deep;
  for (std::size_t level = 1; level <= max_outline_depth + 10; ++level) {
    for (std::size_t i = 0; i < level; ++i) deep += "<3";
    deep += " h\n";
  }
  const std::vector<OutlineSymbol> symbols = outline(Document(deep, 1), Encoding::utf16);
  ASSERT_EQ(symbols.size(), max_outline_depth + 10);
  EXPECT_EQ(symbols.back().depth, max_outline_depth - 1);
}

TEST(Outline, BrokenDocumentsKeepTheirHeadings) {
  const Document document("<3 One\na _b\n<3 Two\n", 1);
  std::vector<std::string> names;
  for (const auto& symbol : outline(document, Encoding::utf16)) names.push_back(symbol.name);
  EXPECT_EQ(names, (std::vector<std::string>{"One", "Two"}));
}

// A link gives its text and an image gives nothing, which leaves the two spaces between "and" and
// "code". The second heading holds only an image, so its name falls back to its marker.
TEST(Outline, ANameIsTheVisibleTextOfItsHeading) {
  const Document document(
      "<3 See >(%[alt][Docs][u])< and >($[pic][p.png])< <code> _x_\n"
      "after\n"
      "<3<3 >($[only][an image])<\n",
      1);
  std::vector<std::string> names;
  for (const auto& symbol : outline(document, Encoding::utf16)) names.push_back(symbol.name);
  EXPECT_EQ(names, (std::vector<std::string>{"See Docs and  code x", "<3<3"}));
}

// After the three columns of `<3 `, the emoji, space and `x` take 2+1+1 units in UTF-16, 4+1+1 in
// UTF-8 and 1+1+1 in UTF-32, hence the ends 7, 9 and 6.
TEST(Outline, SelectionCountsUnitsOfTheEncoding) {
  const Document document("<3 " + smile + " x\n", 1);
  ASSERT_EQ(outline(document, Encoding::utf16).size(), 1u);
  EXPECT_EQ(outline(document, Encoding::utf16)[0].selection_range, (TextRange{{0, 3}, {0, 7}}));
  EXPECT_EQ(outline(document, Encoding::utf8)[0].selection_range, (TextRange{{0, 3}, {0, 9}}));
  EXPECT_EQ(outline(document, Encoding::utf32)[0].selection_range, (TextRange{{0, 3}, {0, 6}}));
}

TEST(Folding, SectionsAndListsOfMoreThanOneLine) {
  const Document document(sections, 1);
  EXPECT_EQ(folding_ranges(document), (std::vector<FoldingLines>{{0, 5}, {2, 4}, {7, 9}, {8, 9}}));
}

TEST(Folding, ASectionEndsBeforeTheLineOfAHeadingThatBeginsMidLine) {
  // "I <3 B" is a paragraph "I " of A's section, then the heading B.
  const Document document("<3 A\ntext\nmore\nI <3 B\nb\n", 1);
  EXPECT_EQ(folding_ranges(document), (std::vector<FoldingLines>{{0, 2}, {3, 4}}));
}

// Tokens as five numbers each: line delta, start delta, length, type, modifiers.
using Tokens = std::vector<std::uint32_t>;
// Types are written as plain numbers, so renumbering them in the logic fails these tests; the
// modifiers below come from the header and follow it.
constexpr std::uint32_t keyword = 0, op = 1, comment = 2, string = 3, function = 4, macro = 5,
                        bold = 6, italic = 7;
constexpr std::uint32_t b = bold_modifier, i = italic_modifier;

// Tokens never overlap: the bold span is cut around the italic one into `_b ` and the closing `_`,
// and the italic piece carries both modifiers. Plain text such as `T` yields no token.
TEST(SemanticTokens, EveryConstructWithNestedSpansSplit) {
  const Document document(
      "<3 T _b *i*_\n"
      "~ <c> >(%[alt][t][h])<\n"
      "# note\n"
      ">($[a][s])<\n",
      1);
  // A start delta counts from the previous token's start on the same line, and from column 0 once
  // the line delta is not zero: the link at column 6 follows the code at column 2, so its delta is
  // 4.
  EXPECT_EQ(semantic_tokens(document, Encoding::utf16), (Tokens{
                                                            0, 0, 2,  keyword,  0,      //
                                                            0, 5, 3,  bold,     b,      //
                                                            0, 3, 3,  italic,   b | i,  //
                                                            0, 3, 1,  bold,     b,      //
                                                            1, 0, 1,  op,       0,      //
                                                            0, 2, 3,  string,   0,      //
                                                            0, 4, 16, function, 0,      //
                                                            1, 0, 6,  comment,  0,      //
                                                            1, 0, 11, macro,    0,      //
                                                        }));
}

// The emoji counts twice, before the span in the start and inside it in the length: 2+1 and 1+2+1
// in UTF-16.
TEST(SemanticTokens, PositionsAndLengthsInEachEncoding) {
  const Document document(smile + " _" + smile + "_", 1);
  EXPECT_EQ(semantic_tokens(document, Encoding::utf16), (Tokens{0, 3, 4, bold, b}));
  EXPECT_EQ(semantic_tokens(document, Encoding::utf8), (Tokens{0, 5, 6, bold, b}));
  EXPECT_EQ(semantic_tokens(document, Encoding::utf32), (Tokens{0, 2, 3, bold, b}));
}

TEST(SemanticTokens, SpansAcrossLinesAreSplitPerLine) {
  // A `~` right after `_` opens a list item nested in the bold span; it takes the line break,
  // so the span goes on into the next line.
  const Document document("_~b\nc_", 1);
  // The marker of the nested item keeps its own type but takes the bold modifier, and the line
  // break belongs to no token.
  EXPECT_EQ(semantic_tokens(document, Encoding::utf16), (Tokens{
                                                            0, 0, 1, bold, b,  //
                                                            0, 1, 1, op,   b,  //
                                                            0, 1, 1, bold, b,  //
                                                            1, 0, 2, bold, b,  //
                                                        }));
}

TEST(Hover, LinksAndImagesShowTheirTargetAndAltText) {
  const Document document(
      smile + " >(%[the alt][text][http://x/`a`])< and >($[a~b & c!][c.png])<\n", 1);
  const auto link = hover(document, {0, 5}, Encoding::utf16);
  ASSERT_TRUE(link);
  // A target holding backticks needs a longer, space-padded fence, while the plain image target
  // below gets single ones; Markdown punctuation in alt text is escaped with backslashes.
  EXPECT_EQ(link->markdown, "Link to `` http://x/`a` ``\n\nAlt text: the alt");
  EXPECT_EQ(link->range, (TextRange{{0, 3}, {0, 37}}));

  const auto image = hover(document, {0, 45}, Encoding::utf16);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->markdown, "Image `c.png`\n\nAlt text: a\\~b \\& c\\!");

  EXPECT_FALSE(hover(document, {0, 1}, Encoding::utf16));   // on the 😀
  EXPECT_FALSE(hover(document, {0, 38}, Encoding::utf16));  // between the two
  EXPECT_FALSE(hover(document, {9, 0}, Encoding::utf16));   // past the end
}

TEST(Diagnostics, RangesAndNotesInTheEncoding) {
  // "😀 <a_": code never closed; the opening `<` is the note's place, with the hint.
  const Document document(smile + " <a_\n", 1);
  const auto utf16 = diagnose(document, Encoding::utf16);
  ASSERT_EQ(utf16.size(), 1u);
  EXPECT_EQ(utf16[0].range, (TextRange{{0, 5}, {0, 6}}));
  ASSERT_TRUE(utf16[0].note);
  EXPECT_EQ(utf16[0].note->range, (TextRange{{0, 3}, {0, 4}}));
  // The place in the message is one-based and counts characters (emoji, space, `<`), whatever the
  // encoding; the note's range is zero-based and in UTF-16 units. Both give column 3 here only by
  // coincidence.
  EXPECT_EQ(utf16[0].note->message,
            "the `<` at 1:3 starts code that is never closed; close it with `>`, or write "
            "`&lt;` for a literal `<`");
  EXPECT_EQ(diagnose(document, Encoding::utf8)[0].range, (TextRange{{0, 7}, {0, 8}}));
  EXPECT_EQ(diagnose(document, Encoding::utf32)[0].range, (TextRange{{0, 4}, {0, 5}}));
}

TEST(Diagnostics, AFourByteOpeningMarkerAndAHintWithoutOpening) {
  const auto link = diagnose(Document("go >(%[a][b][c", 1), Encoding::utf16);
  ASSERT_EQ(link.size(), 1u);
  // The note spans the whole marker `>(%[`, columns 3 to 7, not just its first character.
  EXPECT_EQ(link[0].note->range, (TextRange{{0, 3}, {0, 7}}));

  // The hint still reaches the editor, at the error itself.
  const auto angle = diagnose(Document("a > b\n", 1), Encoding::utf16);
  ASSERT_EQ(angle.size(), 1u);
  ASSERT_TRUE(angle[0].note);
  EXPECT_EQ(angle[0].note->range, angle[0].range);
}

// One error per line, a stray `]`, an unclosed `_` and an unclosed `<`, so checking must resume
// after each to reach three.
TEST(Diagnostics, EveryErrorAndNoneForAGoodDocument) {
  EXPECT_EQ(diagnose(Document("a ]\nb _c\n<d\n", 1), Encoding::utf16).size(), 3u);
  EXPECT_TRUE(diagnose(Document("<3 fine\n", 1), Encoding::utf16).empty());
}

}  // namespace
}  // namespace zorvi::language_server

// Unit tests of the inline parser: every element and nesting rule, every message, and where the
// stream stands after each success and failure, which shows the exact tokens each step consumes.
// The tables run over the lexed token stream and over the token cursor.
#include "markup/inline_parser.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "markup/token_cursor.hpp"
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
using TT = TokenType;

// A parser that recursed once per nesting level would need a million stack frames at this depth.
constexpr std::size_t kDeep = 1000000;

// The entry points, over either token source.
constexpr auto kInline = [](auto& stream) { return parse_inline(stream); };
// A generic lambda can be passed as one object and resolves the call by the type of its argument,
// first a TokenStream and then a TokenCursor; a bare overloaded or template name could not stand
// for both.
constexpr auto kListItem = [](auto& stream) { return parse_list_item(stream); };
constexpr auto kLinkedItem = [](auto& stream) { return parse_linked_item(stream); };

// `position` counts consumed tokens. "_a_b" has four, and the bold ends with the third, so the
// case expects 3 with b still unread.
struct Success {
  std::string name;
  std::string source;
  InlineElement element;
  std::uint64_t position;  // where the stream stands afterwards
};

// Tokens matched before the failure are not given back: "<a_b>" takes `<` and a, then waits at 2
// on the `_` that should have been `>`.
struct Failure {
  std::string name;
  std::string source;
  std::string message;
  std::uint64_t position;  // where the stream stands afterwards
};

// Each case runs over the lexed token stream, and then over the token cursor that production
// reads, which must give the same and stop at the same byte.
template <typename Parse>
void expect_success(const Parse& parse, const Success& c) {
  auto stream = test::stream_of(c.source);
  // ASSERT returns from this helper only, so a caller that loops over cases goes on with the next
  // one.
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<InlineElement> got = parse(stream.value());
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got.value(), c.element);
  // The right element is not enough: the position shows that the parser took its closing token and
  // nothing after it.
  EXPECT_EQ(stream.value().position(), c.position);

  auto cursor = TokenCursor::open(c.source);
  ASSERT_TRUE(cursor.ok());
  Result<InlineElement> read = parse(cursor.value());
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_TRUE(read.value() == c.element);
  // The stream's position was checked against the case above, so equal marks hold the cursor to
  // the same end without a second expected value.
  EXPECT_EQ(cursor.value().mark(), stream.value().mark());
}

template <typename Parse>
void expect_failure(const Parse& parse, const Failure& c) {
  auto stream = test::stream_of(c.source);
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<InlineElement> got = parse(stream.value());
  ASSERT_FALSE(got.ok()) << ::testing::PrintToString(got.value());
  EXPECT_EQ(got.error(), c.message);
  EXPECT_EQ(stream.value().position(), c.position);

  auto cursor = TokenCursor::open(c.source);
  ASSERT_TRUE(cursor.ok());
  Result<InlineElement> read = parse(cursor.value());
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), c.message);
  // Looking ahead must leave no trace: after a failure, too, the cursor has to stand where the
  // stream does.
  EXPECT_EQ(cursor.value().mark(), stream.value().mark());
}

std::string expected_type(const char* name) {
  return std::string("Expected a token of type \"") + name + "\"!";
}

// Which message is due depends on what stopped the parse: kEnd when the tokens ran out, kNoInline
// when the next token cannot begin an element there, kNoLinked when the first three tokens open
// neither an image nor a link.
const std::string kEnd = "Unexpected end of token stream.";
const std::string kNoInline = "Expected an inline element.";
const std::string kNoLinked = "Expected a linked item.";

// ---- parse_inline

const std::vector<Success>& inline_successes() {
  // Spans and items end differently. The end of the stream closes both, so "_a" is a whole bold,
  // but a line break closes an item and is consumed by it. In "~~a\nb\nc" the inner item takes the
  // break at token 3, the outer one goes on with b and takes the break at 5, so the position is 6
  // and c is left.
  static const std::vector<Success> cases = {
      {"Text", "abc", text("abc"), 1},
      {"TextStopsAtMarker", "ab c_d", text("ab c"), 1},
      {"TextWithSpacesAndSquiggly", "  a~b  ", text("  a~b  "), 1},
      {"Code", "<code>", code("code"), 3},
      {"CodeLeavesTheRest", "<a b>c", code("a b"), 3},
      {"CodeWithSquigglyInside", "<a~>", code("a~"), 3},
      {"EmptyBold", "__", bold(), 2},
      {"EmptyItalic", "**", italic(), 2},
      {"Bold", "_a_", bold({text("a")}), 3},
      {"BoldLeavesTheRest", "_a_b", bold({text("a")}), 3},
      {"BoldUnclosedAtEnd", "_a", bold({text("a")}), 2},
      {"BoldMarkerAloneAtEnd", "_", bold(), 1},
      {"ItalicUnclosedAtEnd", "*a <b>", italic({text("a "), code("b")}), 5},
      {"BoldHoldingItalic", "_a *b* c_", bold({text("a "), italic({text("b")}), text(" c")}), 7},
      {"ItalicHoldingBold", "*_a_*", italic({bold({text("a")})}), 5},
      {"BoldItalicBold", "_*_x_*_", bold({italic({bold({text("x")})})}), 7},
      {"BoldClosesAtFirstMarker", "_a__b_", bold({text("a")}), 3},
      {"BoldHoldingEverything", "_t<c>>($[a][s])<>(%[a][t][h])<*i*_",
       bold({text("t"), code("c"), image("a", "s"), link("a", "t", "h"), italic({text("i")})}), 34},
      {"ListItemAlone", "~", item(), 1},
      {"ListItemEmptyLine", "~\n", item(), 2},
      {"ListItemLeavesNextLine", "~\nx", item(), 2},
      {"ListItemConsumesCrLf", "~ a\r\nb", item({text(" a")}), 3},
      {"ListItemContent", "~a_b_\nc", item({text("a"), bold({text("b")})}), 6},
      {"ListItemNested", "~~a", item({item({text("a")})}), 3},
      {"ListItemNestedItemsShareNoLine", "~~a\nb\nc", item({item({text("a")}), text("b")}), 6},
      {"SquigglyInSpanOpensListItem", "_~a\nb_", bold({item({text("a")}), text("b")}), 6},
      {"SquigglyRightAfterSpanMarker", "_~", bold({item()}), 2},
      {"Image", ">($[A cat][cat.png])<", image("A cat", "cat.png"), 11},
      {"ImageLeavesTheRest", ">($[a][b])<x", image("a", "b"), 11},
      {"ImageFieldsKeepSpaces", ">($[ a ][ b ])<", image(" a ", " b "), 11},
      {"Link", ">(%[docs][the docs][/docs/intro.html])<",
       link("docs", "the docs", "/docs/intro.html"), 14},
      {"LinkFieldsKeepQuotesAndAmpersands", ">(%[say \"hi\"][a & b][?q='1'&r~])<",
       link("say \"hi\"", "a & b", "?q='1'&r~"), 14},
  };
  return cases;
}

class ParseInlineSuccess : public ::testing::TestWithParam<Success> {};
TEST_P(ParseInlineSuccess, BuildsTheElementAndStopsJustPastIt) {
  expect_success(kInline, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Sources, ParseInlineSuccess, ::testing::ValuesIn(inline_successes()),
                         test::case_name<Success>);

const std::vector<Failure>& inline_failures() {
  // An element chosen by looking ahead fails at 0: ">a" has fewer than the three tokens that
  // decide, ">a_" has enough but they fit nothing. A sequence already begun keeps what it matched:
  // ">($[a][b][c])<" consumes nine tokens and stops at 9, on the third `[`, where `)` was due.
  // `<3` is one heading marker, so "_<3a>" fails at 1 for want of an inline element.
  static const std::vector<Failure> cases = {
      {"NewLine", "\n", kNoInline, 0},
      {"LinkMarker", "%", kNoInline, 0},
      {"OpenSquare", "[a]", kNoInline, 0},
      {"ImageMarker", "$", kNoInline, 0},
      {"UserComment", "# c", kNoInline, 0},
      {"CloseSquare", "]", kNoInline, 0},
      {"OpenBracket", "(", kNoInline, 0},
      {"CloseBracket", ")", kNoInline, 0},
      {"HeadingMarker", "<3", kNoInline, 0},
      {"CodeEmpty", "<>", expected_type("UserString"), 1},
      {"CodeOpenAtEnd", "<", kEnd, 1},
      {"CodeCutOff", "<a", kEnd, 2},
      {"CodeUnclosed", "<a_b>", expected_type("CloseAngle"), 2},
      {"CodeBeginningWithThree", "_<3a>", kNoInline, 1},
      {"CodeAcrossLineBreak", "<a\n>", expected_type("CloseAngle"), 2},
      {"CodeOfMarker", "<*>", expected_type("UserString"), 1},
      {"BoldBeforeLineBreak", "_a\n", kNoInline, 2},
      {"BoldAcrossLineBreak", "_a\nb_", kNoInline, 2},
      {"ItalicWithLinkMarker", "*a%b*", kNoInline, 2},
      {"NestedError", "_a *b % c* d_", kNoInline, 4},
      {"NestedCodeError", "*_<x_", expected_type("CloseAngle"), 4},
      {"SpanAfterNestedItemMeetsLineBreak", "_~a\n\n", kNoInline, 4},
      {"ListItemWithComment", "~ item # note", kNoInline, 2},
      {"ListItemWithHeadingMarker", "~<3", kNoInline, 1},
      {"ListItemWithCloseSquare", "~a]", kNoInline, 2},
      {"CloseAngleAlone", ">", kEnd, 0},
      {"CloseAngleAndOneToken", ">a", kEnd, 0},
      {"CloseAngleAndBracketAtEnd", ">(", kEnd, 0},
      {"CloseAngleBeforeText", ">a_", kNoLinked, 0},
      {"CloseAngleBracketText", ">(x", kNoLinked, 0},
      {"CloseAngleWithoutBracket", ">$[", kNoLinked, 0},
      {"CloseAngleBracketClose", ">()", kNoLinked, 0},
      {"CloseAngleSquareMarker", ">[$", kNoLinked, 0},
      {"ImageCutAfterMarker", ">($", kEnd, 3},
      {"ImageCutInsideAlt", ">($[a", kEnd, 5},
      {"ImageWithoutCloseBracket", ">($[a][b]", kEnd, 9},
      {"ImageWithoutFinalAngle", ">($[a][b])", kEnd, 10},
      {"ImageFollowedByHeadingMarker", ">($[A cat][cat.png])<3", expected_type("OpenAngle"), 10},
      {"ImageWithSpaceBetweenFields", ">($[a] [b])<", expected_type("OpenSquare"), 6},
      {"ImageWithEmptyAlt", ">($[][b])<", expected_type("UserString"), 4},
      {"ImageWithThreeFields", ">($[a][b][c])<", expected_type("CloseBracket"), 9},
      {"ImageAcrossLineBreak", ">($[a]\n[b])<", expected_type("OpenSquare"), 6},
      {"ImageFieldStartingWithSquiggly", ">($[~a][b])<", expected_type("UserString"), 4},
      {"LinkWithTwoFields", ">(%[a][b])<", expected_type("OpenSquare"), 9},
      {"LinkWithEmptyText", ">(%[a][][c])<", expected_type("UserString"), 7},
      {"LinkWithEmptyAlt", ">(%[][b][c])<", expected_type("UserString"), 4},
      {"LinkFollowedByHeadingMarker", ">(%[a][b][c])<3", expected_type("OpenAngle"), 13},
      {"LinkCutBeforeFinalAngle", ">(%[a][b][c])", kEnd, 13},
      {"LinkWithSpaceBeforeCloseBracket", ">(%[a][b][c] )<", expected_type("CloseBracket"), 12},
  };
  return cases;
}

class ParseInlineFailure : public ::testing::TestWithParam<Failure> {};
TEST_P(ParseInlineFailure, GivesTheMessageAndStopsWhereItFailed) {
  expect_failure(kInline, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Sources, ParseInlineFailure, ::testing::ValuesIn(inline_failures()),
                         test::case_name<Failure>);

TEST(ParseInline, AtTheEndOfTheStreamReportsTheEnd) {
  auto stream = test::stream_of("a");
  ASSERT_TRUE(stream.ok()) << stream.error();
  // Uses up the one token, so the next call meets the end of the stream.
  ASSERT_TRUE(parse_inline(stream.value()).ok());
  Result<InlineElement> got = parse_inline(stream.value());
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), kEnd);
  EXPECT_EQ(stream.value().position(), 1u);
}

TEST(ParseInline, SuccessiveCallsReadSuccessiveElements) {
  auto stream = test::stream_of("a_b_<c>~d\ne");
  ASSERT_TRUE(stream.ok()) << stream.error();
  // Positions add up over the one stream: a is 1 token, _b_ is 3, <c> is 3, ~d with its line break
  // is 3 and e is 1, which gives 1, 4, 7, 10 and 11.
  const std::vector<std::pair<InlineElement, std::uint64_t>> want = {{text("a"), 1},
                                                                     {bold({text("b")}), 4},
                                                                     {code("c"), 7},
                                                                     {item({text("d")}), 10},
                                                                     {text("e"), 11}};
  for (const auto& [element, position] : want) {
    Result<InlineElement> got = parse_inline(stream.value());
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), element);
    EXPECT_EQ(stream.value().position(), position);
  }
  EXPECT_TRUE(stream.value().exhausted());
}

// ---- parse_list_item and parse_linked_item called directly

TEST(ParseListItem, ReadsOneLineAtATime) {
  auto stream = test::stream_of("~ a\n~ b");
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<InlineElement> first = parse_list_item(stream.value());
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), item({text(" a")}));
  // `~`, " a" and the line break: the item takes its own break, so the next call begins right at a
  // `~`.
  EXPECT_EQ(stream.value().position(), 3u);
  Result<InlineElement> second = parse_list_item(stream.value());
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), item({text(" b")}));
  EXPECT_EQ(stream.value().position(), 5u);
  // With no token left, the message is about the end and not about the missing `~`.
  Result<InlineElement> third = parse_list_item(stream.value());
  ASSERT_FALSE(third.ok());
  EXPECT_EQ(third.error(), kEnd);
  EXPECT_EQ(stream.value().position(), 5u);
}

TEST(ParseListItem, Cases) {
  // "~\n\n" takes one break and leaves the blank line to the caller. In the last row the `~`, the
  // text and the 14 tokens of the link make 16.
  const std::vector<Success> successes = {
      {"Empty", "~", item(), 1},
      {"EmptyLine", "~\n\n", item(), 2},
      {"NestedSpans", "~*_a_*\n~", item({italic({bold({text("a")})})}), 7},
      {"LinkInside", "~ see >(%[d][t][h])<", item({text(" see "), link("d", "t", "h")}), 16},
  };
  for (const Success& c : successes) {
    // Adds the case name to a failure reported inside the helper, whose own line would not tell
    // which case it was.
    SCOPED_TRACE(c.name);
    expect_success(kListItem, c);
  }
  // The `~` is required here, though parse_inline would take "a" as text. It is checked before
  // anything is consumed, hence position 0.
  const std::vector<Failure> failures = {
      {"NotASquiggly", "a", expected_type("Squiggly"), 0},
      {"BoldNotASquiggly", "_~", expected_type("Squiggly"), 0},
      {"CommentInside", "~ item # note", kNoInline, 2},
      {"CutCode", "~<a", kEnd, 3},
  };
  for (const Failure& c : failures) {
    SCOPED_TRACE(c.name);
    expect_failure(kListItem, c);
  }
}

TEST(ParseLinkedItem, Cases) {
  const std::vector<Success> successes = {
      {"Image", ">($[a][b])<", image("a", "b"), 11},
      {"Link", ">(%[a][b][c])<tail", link("a", "b", "c"), 14},
  };
  for (const Success& c : successes) {
    SCOPED_TRACE(c.name);
    expect_success(kLinkedItem, c);
  }
  // Too few tokens wins over a wrong first token: "a_" gives the end message, while "a_b", with
  // three tokens, gives kNoLinked.
  const std::vector<Failure> failures = {
      {"NotACloseAngle", "a_b", kNoLinked, 0},  {"NotACloseAngleShort", "a_", kEnd, 0},
      {"NotACloseAngleOneToken", "a", kEnd, 0}, {"WrongMarker", ">(*", kNoLinked, 0},
      {"ImageCut", ">($[a][", kEnd, 7},
  };
  for (const Failure& c : failures) {
    SCOPED_TRACE(c.name);
    expect_failure(kLinkedItem, c);
  }
}

// ---- Tokens without text, which only hand-built streams hold

Token us(std::optional<std::string> text) {
  // nullopt and "" are different inputs: the first makes a text token without text, an error once
  // it is looked at, and the second is valid empty text.
  return Token{TT::UserString, std::move(text), 0, 0, 0, 0};
}
Token mark(TT type) { return Token{type, std::nullopt, 0, 0, 0, 0}; }

std::vector<Token> image_tokens(std::optional<std::string> alt, std::optional<std::string> source) {
  // Eleven tokens in the order of ">($[alt][source])<". An absent text still takes up its place,
  // so the sequence of types stays valid.
  return {mark(TT::CloseAngle),   mark(TT::OpenBracket), mark(TT::ImageMarker),
          mark(TT::OpenSquare),   us(std::move(alt)),    mark(TT::CloseSquare),
          mark(TT::OpenSquare),   us(std::move(source)), mark(TT::CloseSquare),
          mark(TT::CloseBracket), mark(TT::OpenAngle)};
}

std::vector<Token> link_tokens(std::optional<std::string> alt, std::optional<std::string> shown,
                               std::optional<std::string> href) {
  // Fourteen tokens, as a link has a third bracketed field. The order is alt, shown text, href,
  // which is also the order in which missing texts are reported.
  return {mark(TT::CloseAngle),   mark(TT::OpenBracket), mark(TT::LinkMarker),
          mark(TT::OpenSquare),   us(std::move(alt)),    mark(TT::CloseSquare),
          mark(TT::OpenSquare),   us(std::move(shown)),  mark(TT::CloseSquare),
          mark(TT::OpenSquare),   us(std::move(href)),   mark(TT::CloseSquare),
          mark(TT::CloseBracket), mark(TT::OpenAngle)};
}

// `message` is compared only when `element` is absent, `position` in both cases.
struct HandBuilt {
  std::string name;
  std::vector<Token> tokens;
  std::optional<InlineElement> element;  // absent when the parse fails
  std::string message;
  std::uint64_t position;
};

TEST(ParseInline, TokensWithoutText) {
  const std::nullopt_t none = std::nullopt;
  // A sequence is matched whole before its texts are looked at, so a textless image fails at 11
  // and a link at 14, just past the last token. With several texts missing the first one is named:
  // a link without shown text and href says "Expected link text.". "InsideBold" stops at 3, since
  // the marker, a and the textless token are consumed.
  const std::vector<HandBuilt> cases = {
      {"Text", {us(none), us("x")}, std::nullopt, "Expected link text.", 1},
      {"EmptyTextIsStillText", {us("")}, text(""), "", 1},
      {"Code",
       {mark(TT::OpenAngle), us(none), mark(TT::CloseAngle)},
       std::nullopt,
       "Expected code.",
       3},
      {"CodeWithEmptyText", {mark(TT::OpenAngle), us(""), mark(TT::CloseAngle)}, code(""), "", 3},
      {"ImageAlt", image_tokens(none, "s"), std::nullopt, "Expected \"alt\" text.", 11},
      {"ImageSource", image_tokens("a", none), std::nullopt, "Expected a URL.", 11},
      {"ImageBoth", image_tokens(none, none), std::nullopt, "Expected \"alt\" text.", 11},
      {"LinkAlt", link_tokens(none, "t", "h"), std::nullopt, "Expected \"alt\" text.", 14},
      {"LinkText", link_tokens("a", none, "h"), std::nullopt, "Expected link text.", 14},
      {"LinkHref", link_tokens("a", "t", none), std::nullopt, "Expected a URL.", 14},
      {"LinkTextAndHref", link_tokens("a", none, none), std::nullopt, "Expected link text.", 14},
      {"LinkAll", link_tokens(none, none, none), std::nullopt, "Expected \"alt\" text.", 14},
      {"LinkAltAndHref", link_tokens(none, "t", none), std::nullopt, "Expected \"alt\" text.", 14},
      {"InsideBold",
       {mark(TT::BoldText), us("a"), us(none), mark(TT::BoldText)},
       std::nullopt,
       "Expected link text.",
       3},
      {"InsideListItem",
       [] {
         std::vector<Token> tokens = {mark(TT::Squiggly)};
         // The eleven image tokens follow the `~`, so the failure stands at 12 and the line break
         // is not reached.
         for (Token& t : image_tokens("a", std::nullopt)) tokens.push_back(t);
         tokens.push_back(mark(TT::NewLine));
         return tokens;
       }(),
       std::nullopt, "Expected a URL.", 12},
      // A missing text is only looked at once the whole sequence is in place.
      {"CodeCheckedAfterItsTokens",
       {mark(TT::OpenAngle), us(none), mark(TT::BoldText)},
       std::nullopt,
       expected_type("CloseAngle"),
       2},
  };
  for (const HandBuilt& c : cases) {
    SCOPED_TRACE(c.name);
    Result<TokenStream> stream = TokenStream::create(c.tokens);
    ASSERT_TRUE(stream.ok()) << stream.error();
    Result<InlineElement> got = parse_inline(stream.value());
    if (c.element) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(got.value(), *c.element);
    } else {
      ASSERT_FALSE(got.ok()) << ::testing::PrintToString(got.value());
      EXPECT_EQ(got.error(), c.message);
    }
    EXPECT_EQ(stream.value().position(), c.position);
  }
}

TEST(ParseLinkedItem, TokensWithoutText) {
  // Called directly, the linked-item parser must give the same message and position as it does
  // through parse_inline.
  Result<TokenStream> image_stream = TokenStream::create(image_tokens("a", std::nullopt));
  ASSERT_TRUE(image_stream.ok()) << image_stream.error();
  Result<InlineElement> image_got = parse_linked_item(image_stream.value());
  ASSERT_FALSE(image_got.ok());
  EXPECT_EQ(image_got.error(), "Expected a URL.");
  EXPECT_EQ(image_stream.value().position(), 11u);

  // Three empty strings are texts that are present, so this succeeds. ">(%[a][][c])<" read from
  // source fails instead, because no text token stands between its empty brackets.
  Result<TokenStream> link_stream = TokenStream::create(link_tokens("", "", ""));
  ASSERT_TRUE(link_stream.ok()) << link_stream.error();
  Result<InlineElement> link_got = parse_linked_item(link_stream.value());
  ASSERT_TRUE(link_got.ok()) << link_got.error();
  EXPECT_EQ(link_got.value(), link("", "", ""));
  EXPECT_EQ(link_stream.value().position(), 14u);
}

// ---- Nesting a million levels deep

TEST(DeepInline, MillionListItems) {
  // Each `~` stands where a run of text would start, so each is a marker of its own and opens an
  // item inside the one before. The end of the stream closes them all, and the position equals
  // kDeep at one token per byte.
  auto stream = test::stream_of(std::string(kDeep, '~'));
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<InlineElement> got = parse_inline(stream.value());
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_TRUE(got.value() == test::nested_items(kDeep));
  EXPECT_EQ(stream.value().position(), kDeep);
}

TEST(DeepInline, MillionAlternatingSpansClosedAndUnclosed) {
  // kDeep / 2 pairs make kDeep open spans, with bold outermost and italic innermost.
  const std::string open = test::repeated("_*", kDeep / 2);
  const InlineElement want = test::alternating_spans(kDeep);
  // The closers repeat "*_", the mirror of "_*", because the innermost span is italic and has to
  // close first: two pairs would read "_*_*" and then "*_*_". Both sources must give the same
  // tree, as the end of the stream closes open spans.
  for (const std::string& source : {open, open + test::repeated("*_", kDeep / 2)}) {
    auto stream = test::stream_of(source);
    ASSERT_TRUE(stream.ok()) << stream.error();
    Result<InlineElement> got = parse_inline(stream.value());
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_TRUE(got.value() == want);
    // Each marker is a one-byte token, so the size in bytes is also the token count, 1,000,000 for
    // the open source and 2,000,000 for the closed one.
    EXPECT_EQ(stream.value().position(), source.size());
  }
}

TEST(DeepInline, ErrorAtTheDeepestLevel) {
  // The error comes while a million elements are open, and they have to be given up without losing
  // the message or the position. In the last row the markers are tokens 0 to 999,999, `<` and a
  // follow, and the code runs out of tokens at 1,000,002.
  const std::vector<Failure> cases = {
      {"ListItems", std::string(kDeep, '~') + "%", kNoInline, kDeep},
      {"Spans", test::repeated("_*", kDeep / 2) + "\n", kNoInline, kDeep},
      {"SpansAroundCutCode", test::repeated("*_", kDeep / 2) + "<a", kEnd, kDeep + 2},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    expect_failure(kInline, c);
  }
}

}  // namespace
}  // namespace zorvi::core

// Unit tests of the lexer: token kinds, texts and positions for each kind of character and line
// end, the compact token list, the text-character predicate and the token kinds' names.
#include "markup/lexer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support.hpp"

namespace zorvi::core {
namespace {

using namespace std::string_literals;
using TT = TokenType;

// A token without text on one line, from column `start` to column `end`.
Token tok(TT type, std::uint64_t line, std::uint64_t start, std::uint64_t end) {
  // A token without text ends on the column of its last character, not one past it: `_` at column
  // 1 is 1 to 1, `<3` at the start of a line is 0 to 1, and the pair `\r\n` after `ab` is 2 to 3.
  // The one `line` argument fills both the start and the end line, so a line break counts as part
  // of the line it closes.
  return Token{type, std::nullopt, line, start, line, end};
}

// A token with text on one line, from column `start` to column `end`.
Token tok(TT type, std::string text, std::uint64_t line, std::uint64_t start, std::uint64_t end) {
  // With text, the end column is one past the last character, so `ab` at the start of a line runs
  // from 0 to 2 and the next token starts at 2. The number of arguments picks between the two
  // overloads: five with a text, four without.
  return Token{type, std::move(text), line, start, line, end};
}

// One row of the table: a source and the exact tokens it must give. Both parameterised tests read
// the same row, so a new row is checked through `tokenize` and through `lex`.
struct LexCase {
  // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  std::string name;
  // Must not be empty, because both tests expect success and an empty source is an error.
  std::string source;
  std::vector<Token> tokens;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<LexCase>& lex_cases() {
  // Rows worth knowing before a change: a `~` is a token of its own only where no text run is
  // open, so `~~a~` gives two Squiggly tokens and then the text `a~`. `<` makes a heading marker
  // only with `3` directly after it. A comment stops at a line feed alone and keeps any carriage
  // return before it. In `\r\r\n\n\n\r` the second `\r` pairs with the `\n` after it, which leaves
  // five breaks. Columns count characters, not bytes. The `s` suffix keeps the zero byte in a
  // source, where a plain literal would be cut short.
  static const std::vector<LexCase> cases = {
      {"LoneLineFeed", "\n", {tok(TT::NewLine, 0, 0, 0)}},
      {"SingleMarkers",
       "~_%>*[$]()",
       {tok(TT::Squiggly, 0, 0, 0), tok(TT::BoldText, 0, 1, 1), tok(TT::LinkMarker, 0, 2, 2),
        tok(TT::CloseAngle, 0, 3, 3), tok(TT::ItalicText, 0, 4, 4), tok(TT::OpenSquare, 0, 5, 5),
        tok(TT::ImageMarker, 0, 6, 6), tok(TT::CloseSquare, 0, 7, 7), tok(TT::OpenBracket, 0, 8, 8),
        tok(TT::CloseBracket, 0, 9, 9)}},
      {"HeadingMarkersKeepTheSpaceInTheRun",
       "<3<3 Title",
       {tok(TT::HeadingMarker, 0, 0, 1), tok(TT::HeadingMarker, 0, 2, 3),
        tok(TT::UserString, " Title", 0, 4, 10)}},
      {"HeadingMarkerThenDigit",
       "<33",
       {tok(TT::HeadingMarker, 0, 0, 1), tok(TT::UserString, "3", 0, 2, 3)}},
      {"OpenAngleBeforeLetter",
       "<a",
       {tok(TT::OpenAngle, 0, 0, 0), tok(TT::UserString, "a", 0, 1, 2)}},
      {"OpenAngleAtEnd", "a<", {tok(TT::UserString, "a", 0, 0, 1), tok(TT::OpenAngle, 0, 1, 1)}},
      {"OpenAngleAlone", "<", {tok(TT::OpenAngle, 0, 0, 0)}},
      {"OpenAngleBeforeHeadingMarker",
       "<<3",
       {tok(TT::OpenAngle, 0, 0, 0), tok(TT::HeadingMarker, 0, 1, 2)}},
      {"OpenAngleBeforeSpaceAndThree",
       "< 3",
       {tok(TT::OpenAngle, 0, 0, 0), tok(TT::UserString, " 3", 0, 1, 3)}},
      {"OpenAngleBeforeLineBreakThenThree",
       "<\r3",
       {tok(TT::OpenAngle, 0, 0, 0), tok(TT::NewLine, 0, 1, 1), tok(TT::UserString, "3", 1, 0, 1)}},
      {"OpenAngleBeforeComment",
       "<#",
       {tok(TT::OpenAngle, 0, 0, 0), tok(TT::UserComment, "#", 0, 1, 2)}},
      {"OpenAngleBeforeMultiByte",
       "<é>",
       {tok(TT::OpenAngle, 0, 0, 0), tok(TT::UserString, "é", 0, 1, 2),
        tok(TT::CloseAngle, 0, 2, 2)}},
      {"HeadingMarkerInsideLine",
       "I <3 you",
       {tok(TT::UserString, "I ", 0, 0, 2), tok(TT::HeadingMarker, 0, 2, 3),
        tok(TT::UserString, " you", 0, 4, 8)}},
      {"SquigglyInsideRunIsText", "a~b", {tok(TT::UserString, "a~b", 0, 0, 3)}},
      {"SquigglyStartsToken",
       "~b",
       {tok(TT::Squiggly, 0, 0, 0), tok(TT::UserString, "b", 0, 1, 2)}},
      {"SquigglyAfterMarker", "_~", {tok(TT::BoldText, 0, 0, 0), tok(TT::Squiggly, 0, 1, 1)}},
      {"SquigglesInARow",
       "~~a~",
       {tok(TT::Squiggly, 0, 0, 0), tok(TT::Squiggly, 0, 1, 1),
        tok(TT::UserString, "a~", 0, 2, 4)}},
      {"SquigglyAfterLeadingSpaces",
       "x\n  ~y",
       {tok(TT::UserString, "x", 0, 0, 1), tok(TT::NewLine, 0, 1, 1),
        tok(TT::UserString, "  ~y", 1, 0, 4)}},
      {"CommentKeepsCarriageReturn",
       "# note\r\n",
       {tok(TT::UserComment, "# note\r", 0, 0, 7), tok(TT::NewLine, 0, 7, 7)}},
      {"CommentEndingInCarriageReturnAtEnd", "#a\r", {tok(TT::UserComment, "#a\r", 0, 0, 3)}},
      {"CommentRunsOverCarriageReturnLines",
       "# a\rb\rc",
       {tok(TT::UserComment, "# a\rb\rc", 0, 0, 7)}},
      {"CommentRunsOverCarriageReturnsUpToLineFeed",
       "x#\r\ry\nz",
       {tok(TT::UserString, "x", 0, 0, 1), tok(TT::UserComment, "#\r\ry", 0, 1, 5),
        tok(TT::NewLine, 0, 5, 5), tok(TT::UserString, "z", 1, 0, 1)}},
      {"CommentHoldsMarkers",
       "a#b~_<3%\nd",
       {tok(TT::UserString, "a", 0, 0, 1), tok(TT::UserComment, "#b~_<3%", 0, 1, 8),
        tok(TT::NewLine, 0, 8, 8), tok(TT::UserString, "d", 1, 0, 1)}},
      {"CommentAlone", "#", {tok(TT::UserComment, "#", 0, 0, 1)}},
      {"CommentOfMultiByteCharacters",
       "#日本\nx",
       {tok(TT::UserComment, "#日本", 0, 0, 3), tok(TT::NewLine, 0, 3, 3),
        tok(TT::UserString, "x", 1, 0, 1)}},
      {"CarriageReturnLineFeed",
       "ab\r\nc",
       {tok(TT::UserString, "ab", 0, 0, 2), tok(TT::NewLine, 0, 2, 3),
        tok(TT::UserString, "c", 1, 0, 1)}},
      {"LoneCarriageReturnBetweenWords",
       "a\rb",
       {tok(TT::UserString, "a", 0, 0, 1), tok(TT::NewLine, 0, 1, 1),
        tok(TT::UserString, "b", 1, 0, 1)}},
      {"MixedLineEnds",
       "x\n  y\r\n\tz\rw",
       {tok(TT::UserString, "x", 0, 0, 1), tok(TT::NewLine, 0, 1, 1),
        tok(TT::UserString, "  y", 1, 0, 3), tok(TT::NewLine, 1, 3, 4),
        tok(TT::UserString, "\tz", 2, 0, 2), tok(TT::NewLine, 2, 2, 2),
        tok(TT::UserString, "w", 3, 0, 1)}},
      {"LineBreaksOnly",
       "\r\r\n\n\n\r",
       {tok(TT::NewLine, 0, 0, 0), tok(TT::NewLine, 1, 0, 1), tok(TT::NewLine, 2, 0, 0),
        tok(TT::NewLine, 3, 0, 0), tok(TT::NewLine, 4, 0, 0)}},
      {"LineFeedThenCarriageReturnAreTwoBreaks",
       "\n\r",
       {tok(TT::NewLine, 0, 0, 0), tok(TT::NewLine, 1, 0, 0)}},
      {"EndsWithLineBreak", "a\n", {tok(TT::UserString, "a", 0, 0, 1), tok(TT::NewLine, 0, 1, 1)}},
      {"HeadingMarkerOnSecondLine",
       "a\nb<3c",
       {tok(TT::UserString, "a", 0, 0, 1), tok(TT::NewLine, 0, 1, 1),
        tok(TT::UserString, "b", 1, 0, 1), tok(TT::HeadingMarker, 1, 1, 2),
        tok(TT::UserString, "c", 1, 3, 4)}},
      {"MultiByteCharactersCountOneColumnEach",
       "日本_😀é",
       {tok(TT::UserString, "日本", 0, 0, 2), tok(TT::BoldText, 0, 2, 2),
        tok(TT::UserString, "😀é", 0, 3, 5)}},
      {"MultiByteCharacterOnEachLine",
       "é\né",
       {tok(TT::UserString, "é", 0, 0, 1), tok(TT::NewLine, 0, 1, 1),
        tok(TT::UserString, "é", 1, 0, 1)}},
      {"MultiByteAndTabInsideRun", "é~x\ty", {tok(TT::UserString, "é~x\ty", 0, 0, 5)}},
      {"TabBeforeHeadingMarker",
       "\t<3",
       {tok(TT::UserString, "\t", 0, 0, 1), tok(TT::HeadingMarker, 0, 1, 2)}},
      {"PunctuationAndDigitsAreText",
       "a&'\"/!@^{}|\\`=+-.,;:?09~",
       {tok(TT::UserString, "a&'\"/!@^{}|\\`=+-.,;:?09~", 0, 0, 24)}},
      {"ControlCharactersAreText",
       "\x01\x7f\x1b"s + "\0z"s,
       {tok(TT::UserString, "\x01\x7f\x1b"s + "\0z"s, 0, 0, 5)}},
      {"DigitThreeAloneIsText", "3", {tok(TT::UserString, "3", 0, 0, 1)}},
      {"CodeAndImage",
       "<c>>($[a][s])<",
       {tok(TT::OpenAngle, 0, 0, 0), tok(TT::UserString, "c", 0, 1, 2),
        tok(TT::CloseAngle, 0, 2, 2), tok(TT::CloseAngle, 0, 3, 3), tok(TT::OpenBracket, 0, 4, 4),
        tok(TT::ImageMarker, 0, 5, 5), tok(TT::OpenSquare, 0, 6, 6),
        tok(TT::UserString, "a", 0, 7, 8), tok(TT::CloseSquare, 0, 8, 8),
        tok(TT::OpenSquare, 0, 9, 9), tok(TT::UserString, "s", 0, 10, 11),
        tok(TT::CloseSquare, 0, 11, 11), tok(TT::CloseBracket, 0, 12, 12),
        tok(TT::OpenAngle, 0, 13, 13)}},
  };
  return cases;
}

// Carries no state of its own; it ties the two tests below to the table, and each runs once per
// row.
class LexerTable : public ::testing::TestWithParam<LexCase> {};

// Compares whole vectors, so a missing, extra or reordered token fails as surely as a wrong
// position. The `PrintTo` overloads in the test support header make the mismatch readable.
TEST_P(LexerTable, TokenizeGivesKindsTextsAndPositions) {
  const LexCase& c = GetParam();
  Result<std::vector<Token>> tokens = tokenize(c.source);
  // Stops the test here on an error, so `value()` is not read from a failed result.
  ASSERT_TRUE(tokens.ok()) << tokens.error();
  EXPECT_EQ(tokens.value(), c.tokens);
}

// The compact list is checked for kinds and texts against the same rows; the positions in the rows
// play no part here.
TEST_P(LexerTable, LexGivesTheSameKindsAndTexts) {
  const LexCase& c = GetParam();
  Result<TokenList> list = lex(c.source);
  ASSERT_TRUE(list.ok()) << list.error();
  // Has to abort on a mismatch, since the loop indexes the list by the row's token count.
  ASSERT_EQ(list.value().size(), c.tokens.size());
  // Holds for the whole table because each row expects at least one token.
  EXPECT_FALSE(list.value().empty());
  for (std::uint64_t i = 0; i < c.tokens.size(); ++i) {
    SCOPED_TRACE("token " + std::to_string(i));
    const Token& want = c.tokens[i];
    EXPECT_EQ(list.value().type(i), want.token_type);
    // Checked apart from the text, because `text(i)` gives an empty string for a token without
    // text and so cannot tell a missing text from an empty one.
    EXPECT_EQ(list.value().has_text(i), want.text.has_value());
    EXPECT_EQ(list.value().text(i), want.text.value_or(""));
  }
}

// Registers both tests for each row under names such as
// `Sources/LexerTable.LexGivesTheSameKindsAndTexts/CommentAlone`.
INSTANTIATE_TEST_SUITE_P(Sources, LexerTable, ::testing::ValuesIn(lex_cases()),
                         test::case_name<LexCase>);

// Both entry points must fail with the same message instead of returning an empty token list.
TEST(Lexer, EmptySourceIsRefused) {
  Result<std::vector<Token>> tokens = tokenize("");
  ASSERT_FALSE(tokens.ok());
  EXPECT_EQ(tokens.error(), "The supplied string cannot be empty.");
  Result<TokenList> list = lex("");
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error(), "The supplied string cannot be empty.");
}

// Guards the column count on a run whose byte length differs from its character count: 200000
// bytes, yet 100000 columns.
TEST(Lexer, LongRunsAndManyLinesKeepExactPositions) {
  // A run of 100000 two-byte characters on the fourth line, after lines of every line end.
  const std::string run = test::repeated("é", 100000);
  Result<std::vector<Token>> tokens = tokenize("a\r\nb\rc\n" + run + "_");
  ASSERT_TRUE(tokens.ok()) << tokens.error();
  ASSERT_EQ(tokens.value().size(), 8u);
  EXPECT_EQ(tokens.value()[6], tok(TT::UserString, run, 3, 0, 100000));
  // The marker starts at column 100000, exactly where the run's end column points.
  EXPECT_EQ(tokens.value()[7], tok(TT::BoldText, 3, 100000, 100000));
}

// Whether an entry has text depends on the argument passed, not on the kind: the same kind is
// appended with a text, with none and with an empty one.
TEST(TokenList, AppendKeepsKindsAndTextsExactly) {
  TokenList list;
  EXPECT_TRUE(list.empty());
  std::string owned = "abc";
  list.append(TT::UserString, owned);
  owned = "zzz";  // the list holds its own copy
  list.append(TT::NewLine, std::nullopt);
  list.append(TT::UserString, std::nullopt);
  // A default view has a null data pointer and no length, but it is still a text: `has_text(3)`
  // must be true, while the `nullopt` entry before it gives false.
  list.append(TT::UserString, std::string_view{});
  list.append(TT::UserComment, "# c");
  ASSERT_EQ(list.size(), 5u);
  EXPECT_FALSE(list.empty());

  EXPECT_EQ(list.type(0), TT::UserString);
  EXPECT_TRUE(list.has_text(0));
  EXPECT_EQ(list.text(0), "abc");
  EXPECT_EQ(list.type(1), TT::NewLine);
  EXPECT_FALSE(list.has_text(1));
  EXPECT_EQ(list.text(1), "");
  EXPECT_EQ(list.type(2), TT::UserString);
  EXPECT_FALSE(list.has_text(2));
  EXPECT_EQ(list.text(2), "");
  EXPECT_EQ(list.type(3), TT::UserString);
  EXPECT_TRUE(list.has_text(3));
  EXPECT_EQ(list.text(3), "");
  EXPECT_EQ(list.type(4), TT::UserComment);
  EXPECT_TRUE(list.has_text(4));
  EXPECT_EQ(list.text(4), "# c");
}

// Appending to a lexed list once lost the lexed tokens' texts and read past the end of the
// list's has-text record.
TEST(TokenList, AppendingToALexedListKeepsItsTokens) {
  const std::string source = "ab_cd";
  Result<TokenList> lexed = lex(source);
  ASSERT_TRUE(lexed.ok()) << lexed.error();
  TokenList list = std::move(lexed).value();
  list.append(TT::UserString, "ef");
  list.append(TT::BoldText, std::nullopt);
  // Three lexed tokens and two appended ones; the loop below relies on this count to stay in
  // range.
  ASSERT_EQ(list.size(), 5u);
  // `nullopt` marks the markers, which must report no text, both lexed and appended.
  const std::vector<std::pair<TT, std::optional<std::string_view>>> want = {
      {TT::UserString, "ab"},
      {TT::BoldText, std::nullopt},
      {TT::UserString, "cd"},
      {TT::UserString, "ef"},
      {TT::BoldText, std::nullopt}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(list.type(i), want[i].first) << i;
    EXPECT_EQ(list.has_text(i), want[i].second.has_value()) << i;
    EXPECT_EQ(list.text(i), want[i].second.value_or("")) << i;
  }
  const TokenList moved = std::move(list);  // the texts move with the list
  // Index 3 is an appended text and index 0 a lexed one, so both origins are checked after the
  // move.
  EXPECT_EQ(moved.text(3), "ef");
  EXPECT_EQ(moved.text(0), "ab");
}

// Tries each code point below 0x3000 against the list of exceptions. `~` is absent from that list,
// which fits the table above, where it stays inside a run that has already begun.
TEST(IsTextChar, FalseForExactlyTheThirteenMarkersAndLineEnds) {
  const std::u32string excluded = U"\n\r#$%()*<>[]_";
  for (char32_t c = 0; c < 0x3000; ++c) {
    // Code point 0 counts as text here, as the literal's terminator is not part of the string that
    // `find` searches.
    const bool want = excluded.find(c) == std::u32string::npos;
    EXPECT_EQ(is_text_char(c), want) << "character " << static_cast<std::uint32_t>(c);
  }
  // Samples from above the loop's range, up to the highest Unicode code point, U+10FFFF.
  for (char32_t c : {U'\U0001F600', U'\U0010FFFF', U'\uFFFD', U'\uFEFF', U'\u4E00'}) {
    EXPECT_TRUE(is_text_char(c)) << "character " << static_cast<std::uint32_t>(c);
  }
}

// Casting the index to the enum ties the order of `kTokenTypeNames` to the enumerators' numbers
// from 0, so reordering either one alone fails here.
TEST(TokenTypeName, EveryKindIsNamedByItsVariant) {
  for (std::size_t i = 0; i < test::kTokenTypeNames.size(); ++i) {
    EXPECT_EQ(token_type_name(static_cast<TT>(i)), test::kTokenTypeNames[i]) << "kind " << i;
  }
  // The loop covers just the names in the support table, so this count is what fails when it
  // changes without that table being extended.
  EXPECT_EQ(token_type_count, 15);
}

}  // namespace
}  // namespace zorvi::core

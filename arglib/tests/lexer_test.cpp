// Argument lexer: how each argument text becomes Long, Letter or Data tokens.
#include "modules/lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using arglib::ArgToken;
using arglib::ArgTokenKind;

// Feeds lists of argument texts to lex_arguments and compares the complete token lists, so kind,
// text and order are all checked together. The short constants keep the table readable, and
// describe turns both lists into text for the failure message. No registered arguments are
// involved, since the lexer decides by leading dashes and character boundaries alone.
constexpr ArgTokenKind kData = ArgTokenKind::Data;
constexpr ArgTokenKind kLetter = ArgTokenKind::Letter;
constexpr ArgTokenKind kLong = ArgTokenKind::Long;

struct LexCase {
  const char* label;
  std::vector<std::string> texts;
  std::vector<ArgToken> tokens;
};

// Token and text counts can differ: in the last case "-" gives nothing and "-ob" gives two, so
// five texts still make five tokens. In the malformed case C3 is followed by "a", which cannot
// continue it, so each byte becomes a letter.
const LexCase kLexCases[] = {
    {"no texts", {}, {}},
    {"long name", {"--out"}, {{"out", kLong}}},
    {"two dashes alone", {"--"}, {{"", kLong}}},
    {"three dashes", {"---x"}, {{"-x", kLong}}},
    {"long keeps later dashes and equals", {"--a=-b"}, {{"a=-b", kLong}}},
    {"one letter", {"-o"}, {{"o", kLetter}}},
    {"letter group", {"-hv"}, {{"h", kLetter}, {"v", kLetter}}},
    {"dash inside letter group", {"-a-"}, {{"a", kLetter}, {"-", kLetter}}},
    {"dash alone", {"-"}, {}},
    {"plain word", {"out"}, {{"out", kData}}},
    {"empty text", {""}, {{"", kData}}},
    {"dash later in a word", {"a-b"}, {{"a-b", kData}}},
    {"leading space", {" --x"}, {{" --x", kData}}},
    {"non-ascii letters",
     {"-\xC3\xA9\xE2\x82\xAC"},
     {{"\xC3\xA9", kLetter}, {"\xE2\x82\xAC", kLetter}}},
    {"malformed letters",
     {"-\xC3"
      "a\xFF"},
     {{"\xC3", kLetter}, {"a", kLetter}, {"\xFF", kLetter}}},
    {"truncated letter", {"-\xE2\x82"}, {{"\xE2", kLetter}, {"\x82", kLetter}}},
    {"order across texts",
     {"--build", "a.txt", "-", "-ob", ""},
     {{"build", kLong}, {"a.txt", kData}, {"o", kLetter}, {"b", kLetter}, {"", kData}}},
};

std::string describe(const std::vector<ArgToken>& tokens) {
  std::string text;
  for (const ArgToken& token : tokens) {
    // Tests only two kinds by name; a kind added to ArgTokenKind would be shown as Long.
    text += token.kind == kData ? "Data" : token.kind == kLetter ? "Letter" : "Long";
    text.append("(").append(testing::PrintToString(token.text)).append(") ");
  }
  return text;
}

TEST(Lexer, TokensOfArgumentTexts) {
  for (const LexCase& c : kLexCases) {
    SCOPED_TRACE(c.label);
    const std::vector<ArgToken> tokens = arglib::lex_arguments(c.texts);
    // Without describe, a mismatch would be hard to read, as ArgToken has no printer of its own
    // here.
    EXPECT_EQ(tokens, c.tokens) << "got " << describe(tokens) << "\nwant " << describe(c.tokens);
  }
}

}  // namespace

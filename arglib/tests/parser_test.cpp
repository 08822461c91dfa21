// Matching of argument texts to registered arguments: the name lookups, letter resolution and
// one table of whole parses with their results or their single error message.
#include "modules/parser.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

using arglib::Argument;
using arglib::ParsedArgument;
using arglib_test::fails_with;
using arglib_test::gives;
using arglib_test::make_parser;
using arglib_test::sample_program;
using arglib_test::succeeds;

// Checks matching at two levels: the lookup functions directly on a registry, then whole parses
// through ArgParser, where lexer and matcher run together. Each ParseCase names its texts, its
// registry and either the results or one error message, and the parameterized test runs it on a
// new parser. Small helpers build the expected results and messages. Labels double as test names,
// so they must stay distinct once case_name has reduced them to letters, digits and underscores.
TEST(Lookup, NamesMatchExactly) {
  const std::vector<Argument>& registry = sample_program();
  EXPECT_TRUE(arglib::is_registered(registry, "out"));
  EXPECT_FALSE(arglib::is_registered(registry, "ou"));
  EXPECT_FALSE(arglib::is_registered(registry, "output"));
  EXPECT_FALSE(arglib::is_registered(registry, "OUT"));
  EXPECT_FALSE(arglib::is_registered(registry, ""));
  EXPECT_TRUE(arglib::argument_takes_data(registry, "out"));
  EXPECT_FALSE(arglib::argument_takes_data(registry, "help"));
  EXPECT_FALSE(arglib::argument_takes_data(registry, "missing"));
}

// A character is held as a string because it may span several bytes, as "\xC3\xA9" does.
struct LetterCase {
  const char* letter;
  std::optional<std::string> name;  // absent: the letter must not resolve
};

// Resolution needs exactly one match, so a shared letter fails just like an unknown one instead of
// picking the first registration.
TEST(Lookup, LetterResolvesOnlyToASingleName) {
  const std::vector<Argument> registry = {
      {"", false, "empty names have no letter"},
      {"alpha", false, ""},
      {"atom", true, ""},
      {"Beta", false, ""},
      {"\xC3\xA9t\xC3\xA9", false, ""},
  };
  const LetterCase cases[] = {
      {"a", std::nullopt},  // shared by alpha and atom
      {"B", "Beta"},
      {"b", std::nullopt},  // letters are case-sensitive
      {"\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xC3", std::nullopt},  // a lone lead byte is not the first character of "été"
      {"", std::nullopt},
  };
  for (const LetterCase& c : cases) {
    // PrintToString escapes bytes such as a lone C3, which would otherwise reach the trace as
    // malformed text.
    SCOPED_TRACE(testing::PrintToString(std::string(c.letter)));
    const auto resolved = arglib::resolve_letter(registry, c.letter);
    if (c.name) {
      EXPECT_TRUE(gives(resolved, *c.name));
    } else {
      EXPECT_TRUE(fails_with(
          resolved, std::string("Could not find argument for letter \"") + c.letter + "\"!"));
    }
  }
}

// Registrations other than the sample program's, for the cases that need them.
const std::vector<Argument> kSharedLetter = {{"alpha", false, ""}, {"atom", true, ""}};
// Both names begin with the byte C3 and differ in the second one, so resolving letters by byte
// would find two matches for either.
const std::vector<Argument> kNonAscii = {{"\xC3\xA9t\xC3\xA9", true, ""}, {"\xC3\xBC", false, ""}};
// The lexer strips two dashes, so "---x" becomes the long name "-x" and "--" becomes the empty
// name; both match here because add_argument accepts such names.
const std::vector<Argument> kOddNames = {{"", false, ""}, {"-x", true, ""}, {"a b", false, ""}};

struct ParseCase {
  const char* label;
  std::vector<std::string> texts;
  std::vector<ParsedArgument> results;  // expected when `error` is empty
  std::string error;
  // Only a pointer is kept, so the vector has to outlive every copy of the case. The alternative
  // registries above have static storage.
  const std::vector<Argument>* registry = &sample_program();
};

ParsedArgument flag(const char* name) { return {name, std::nullopt}; }
// Data given as "" still makes the optional hold a value, so with_data("lint", "") differs from
// flag("lint").
ParsedArgument with_data(const char* name, const char* data) { return {name, data}; }

// Expected when an argument that takes data is the last token. A trailing "-" does not help, since
// it yields no token.
const std::string kEnd = "Unexpected end of token stream.";

// Takes the argument as written on the command line: "-o" followed by "-h" reports "o", not "out".
std::string expected_data(const char* written) {
  return std::string("Expected data for argument \"") + written + "\"!";
}
// Nothing follows the closing quote, unlike the other two messages, which end in an exclamation
// mark.
std::string unrecognized(const char* written) {
  return std::string("Unrecognized argument: \"") + written + "\"";
}
std::string no_letter(const char* letter) {
  return std::string("Could not find argument for letter \"") + letter + "\"!";
}

// Success cases leave the error empty and failure cases leave the results empty. For {"-hl", "a"}
// the tokens are h, l and the word a: h consumes one, l resolves to lint and consumes two. In
// {"--out", "-", "b"} the dash disappears in the lexer, so b directly follows out. In {"-lo", "a"}
// the token after l is the letter o, so the parse fails before reaching a.
std::vector<ParseCase> parse_cases() {
  return {
      {"no texts", {}, {}, ""},
      {"long flag", {"--help"}, {flag("help")}, ""},
      {"letter flag", {"-h"}, {flag("help")}, ""},
      {"plain word flag", {"help"}, {flag("help")}, ""},
      {"letter group", {"-hv"}, {flag("help"), flag("version")}, ""},
      {"long with data", {"--lint", "a"}, {with_data("lint", "a")}, ""},
      {"letter with data", {"-l", "a"}, {with_data("lint", "a")}, ""},
      {"plain word with data", {"lint", "a"}, {with_data("lint", "a")}, ""},
      {"two with data",
       {"--build", "a", "--out", "b"},
       {with_data("build", "a"), with_data("out", "b")},
       ""},
      {"data letter ends a group", {"-hl", "a"}, {flag("help"), with_data("lint", "a")}, ""},
      {"empty data", {"--lint", ""}, {with_data("lint", "")}, ""},
      {"data that looks like a long form elsewhere",
       {"--out", "x--help"},
       {with_data("out", "x--help")},
       ""},
      {"lone dash is skipped before data", {"--out", "-", "b"}, {with_data("out", "b")}, ""},
      {"lone dash alone", {"-"}, {}, ""},
      {"repeated flag", {"--help", "--help"}, {flag("help"), flag("help")}, ""},
      {"data at the end", {"--out"}, {}, kEnd},
      {"letter data at the end", {"-o"}, {}, kEnd},
      {"only a lone dash after data", {"--out", "-"}, {}, kEnd},
      {"data argument last after a flag", {"--help", "--out"}, {}, kEnd},
      {"long after data argument", {"--out", "--help"}, {}, expected_data("out")},
      {"letter after letter data argument", {"-o", "-h"}, {}, expected_data("o")},
      {"registered word as data", {"--out", "help"}, {}, expected_data("out")},
      {"plain word argument shown as written", {"out", "--help"}, {}, expected_data("out")},
      {"letter followed by letter in one group", {"-lo", "a"}, {}, expected_data("l")},
      {"data cannot begin with a dash", {"--out", "-1"}, {}, expected_data("out")},
      {"kind is tested before the name", {"--out", "--"}, {}, expected_data("out")},
      {"long token is never data", {"--out", "--nothing"}, {}, expected_data("out")},
      {"unknown letter", {"-x"}, {}, no_letter("x")},
      {"letters are case-sensitive", {"-L"}, {}, no_letter("L")},
      {"failure after earlier results", {"-hx"}, {}, no_letter("x")},
      {"unknown word", {"a"}, {}, unrecognized("a")},
      {"two dashes alone", {"--"}, {}, unrecognized("")},
      {"empty text", {""}, {}, unrecognized("")},
      {"three dashes", {"---help"}, {}, unrecognized("-help")},
      {"names are case-sensitive", {"--HELP"}, {}, unrecognized("HELP")},
      {"no prefix matching", {"--ver"}, {}, unrecognized("ver")},
      {"no joined data", {"--out=b"}, {}, unrecognized("out=b")},
      {"word after consumed data", {"--lint", "a", "b"}, {}, unrecognized("b")},
      {"first failure wins", {"--bogus", "-x"}, {}, unrecognized("bogus")},
      {"shared letter", {"-a"}, {}, no_letter("a"), &kSharedLetter},
      {"shared letter long forms still work",
       {"--alpha", "atom", "z"},
       {flag("alpha"), with_data("atom", "z")},
       "",
       &kSharedLetter},
      {"non-ascii letter with data",
       {"-\xC3\xA9", "x", "-\xC3\xBC"},
       {with_data("\xC3\xA9t\xC3\xA9", "x"), flag("\xC3\xBC")},
       "",
       &kNonAscii},
      {"non-ascii letters in a group",
       {"-\xC3\xBC\xC3\xA9", "x"},
       {flag("\xC3\xBC"), with_data("\xC3\xA9t\xC3\xA9", "x")},
       "",
       &kNonAscii},
      {"malformed letter", {"-\xC3"}, {}, no_letter("\xC3"), &kNonAscii},
      {"non-ascii data argument shown as written",
       {"\xC3\xA9t\xC3\xA9", "\xC3\xBC"},
       {},
       expected_data("\xC3\xA9t\xC3\xA9"),
       &kNonAscii},
      {"empty name matches an empty text and two dashes",
       {"", "--"},
       {flag(""), flag("")},
       "",
       &kOddNames},
      {"name with a dash through three dashes",
       {"---x", "y"},
       {with_data("-x", "y")},
       "",
       &kOddNames},
      {"name with a space", {"a b"}, {flag("a b")}, "", &kOddNames},
      {"registered empty name is not data", {"---x", ""}, {}, expected_data("-x"), &kOddNames},
  };
}

// GoogleTest finds this overload through the namespace of ParseCase and prints the label instead
// of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.label; }

// The fixture holds no state; it only ties the test to its parameter type.
class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, GivesResultsOrTheFirstError) {
  const ParseCase& c = GetParam();
  arglib::ArgParser parser = make_parser(*c.registry);
  // Runs lexing and matching together, so a case can depend on both, as the lone-dash ones do.
  const auto parsed = parser.parse(c.texts);
  if (c.error.empty()) {
    // Stops here on failure, so the results are compared only after a successful parse.
    ASSERT_TRUE(succeeds(parsed));
    EXPECT_EQ(parser.parsed(), c.results);
  } else {
    EXPECT_TRUE(fails_with(parsed, c.error));
    // For "-hx" the result for help already exists when x fails to resolve, so this shows that it
    // was dropped.
    EXPECT_TRUE(parser.parsed().empty()) << "a failed parse must record nothing";
  }
  // Holds on both paths: parsing reads the registry and must not alter it.
  EXPECT_EQ(parser.arguments(), *c.registry);
}

// GoogleTest accepts only letters, digits and underscores in parameter names. "non-ascii letter
// with data" becomes "non_ascii_letter_with_data".
std::string case_name(const testing::TestParamInfo<ParseCase>& info) {
  std::string name;
  for (const char ch : std::string(info.param.label)) {
    const bool alnum =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    // A run of other characters adds one underscore, and none at the start. A label ending in such
    // a character would keep a trailing underscore.
    if (alnum)
      name += ch;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  return name;
}

// Each element of the table becomes a separate test, so one failing case does not hide those after
// it.
INSTANTIATE_TEST_SUITE_P(Cases, Parse, testing::ValuesIn(parse_cases()), case_name);

}  // namespace

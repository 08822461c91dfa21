// Help and version texts: order by character length with later registrations first among
// equals, padding by characters, each line with its own argument's description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arglib/arg_parser.hpp"
#include "test_support.hpp"

namespace {

using arglib::ArgParser;
using arglib::Argument;
using arglib_test::gives;
using arglib_test::gives_or_fails;
using arglib_test::make_parser;
using arglib_test::sample_program;

// Compares whole help texts with expected strings, then checks the alignment rule separately by
// counting characters in each rendered line. The table cases build a parser from their
// registrations and expect either a text or an error message. Further tests show that a recorded
// parse leaves both texts alone and that the version text is a plain join.
struct HelpCase {
  const char* label;
  std::vector<Argument> registrations;
  std::string text;  // expected help text, when `error` is empty
  std::string error;
};

// In the sample program "-b --build build DATA" has 21 characters and sets the width. "-v
// --version version" has 20, so it gets one space of padding plus the two separating spaces, three
// in all, while the 14 characters of the help line get seven plus two.
const HelpCase kHelpCases[] = {
    {"sample program", sample_program(),
     "-b --build build DATA  compiles a source file\n"
     "-v --version version   displays version information\n"
     "-l --lint lint DATA    checks a source file\n"
     "-o --out out DATA      the name of the output file\n"
     "-h --help help         displays usage information",
     ""},
    {"single argument",
     {{"help", false, "displays usage information"}},
     "-h --help help  displays usage information",
     ""},
    {"equal lengths in reverse registration order",
     {{"ab", false, "first"}, {"cd", false, "second"}, {"e", false, "third"}},
     "-c --cd cd  second\n"
     "-a --ab ab  first\n"
     "-e --e e    third",
     ""},
    {"a name extending an earlier name keeps its own description",
     {{"out", true, "the name of the output file"}, {"output", true, "where the output goes"}},
     "-o --output output DATA  where the output goes\n"
     "-o --out out DATA        the name of the output file",
     ""},
    {"non-ascii name shorter in characters than in bytes",
     {{"help", false, "usage"}, {"\xC3\xA9t\xC3\xA9", false, "summer"}},
     "-h --help help  usage\n"
     "-\xC3\xA9 --\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9    summer",
     ""},
    {"non-ascii name as the longest line",
     {{"out", true, "output"},
      {"\xC3\xBC"
       "ber",
       true, "over"}},
     "-\xC3\xBC --\xC3\xBC"
     "ber \xC3\xBC"
     "ber DATA  over\n"
     "-o --out out DATA    output",
     ""},
    {"malformed bytes count as one character each",
     {{"help", false, "usage"}, {"\xE9t\xE9", false, "latin-1"}},
     "-h --help help  usage\n"
     "-\xE9 --\xE9t\xE9 \xE9t\xE9    latin-1",
     ""},
    {"descriptions are taken as they are", {{"x", false, ""}}, "-x --x x  ", ""},
    {"no arguments", {}, "", "Could not get longest message."},
    {"empty name", {{"", false, "nothing"}}, "", "Could not get first letter."},
    {"empty name after others",
     {{"help", false, ""}, {"", true, ""}},
     "",
     "Could not get first letter."},
};

TEST(HelpText, RendersEveryRegistration) {
  // The table shares one test, so the trace label is what tells which case a failure belongs to.
  for (const HelpCase& c : kHelpCases) {
    SCOPED_TRACE(c.label);
    const ArgParser parser = make_parser(c.registrations);
    EXPECT_TRUE(gives_or_fails(parser.help_text(), c.text, c.error));
  }
}

TEST(HelpText, DescriptionsStartInOneColumnOfCharacters) {
  // The first characters take 2, 3, 1 and 4 bytes in UTF-8, so padding computed from byte lengths
  // would put the descriptions in different columns.
  const ArgParser parser = make_parser({{"\xC3\xA9t\xC3\xA9", true, "A"},
                                        {"\xE2\x82\xAC\xE2\x82\xAC", false, "B"},
                                        {"version", false, "C"},
                                        {"\xF0\x9F\x98\x80", true, "D"}});
  const auto text = parser.help_text();
  // value() is read below, so a failed result has to end the test here.
  ASSERT_TRUE(arglib_test::succeeds(text));
  // Every line is "<usage and padding>  <one-letter description>": equal character counts.
  std::vector<std::size_t> lengths;
  std::size_t characters = 0;
  // Lines are joined without a final newline; the appended one makes the loop record the last line
  // too.
  for (const char byte : text.value() + "\n") {
    if (byte == '\n') {
      lengths.push_back(characters);
      characters = 0;
    } else if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
      // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the three bytes E2 82
      // AC add one. This count does not use the library's own character functions.
      ++characters;
    }
  }
  // The loop below would pass with no lines at all, so the number of lines is fixed first.
  ASSERT_EQ(lengths.size(), 4u);
  for (const std::size_t length : lengths) EXPECT_EQ(length, lengths.front());
}

TEST(HelpText, DoesNotDependOnParsing) {
  ArgParser parser = make_parser(sample_program());
  const auto help_before = parser.help_text();
  const std::string version_before = parser.version_text();
  // The group "-hv" records two results, so the second help text comes from a parser that counts
  // as parsed.
  ASSERT_TRUE(parser.parse({"-hv"}).ok());
  ASSERT_TRUE(help_before.ok());
  EXPECT_TRUE(gives(parser.help_text(), help_before.value()));
  EXPECT_EQ(parser.version_text(), version_before);
}

TEST(VersionText, JoinsNameAndVersion) {
  EXPECT_EQ(ArgParser("Demo Tool", "1.2.3").version_text(), "Demo Tool v.1.2.3");
  // Empty parts are not treated specially: the fixed " v." remains, with its leading space.
  EXPECT_EQ(ArgParser("", "").version_text(), " v.");
}

}  // namespace

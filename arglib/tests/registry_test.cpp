// Registration, the queries on parse results and the state rules: a failing operation changes
// nothing, a parse that records nothing leaves the parser unparsed, a recording parse is final.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "arglib/arg_parser.hpp"
#include "test_support.hpp"

namespace {

using arglib::ArgParser;
using arglib::Argument;
using arglib::ParsedArgument;
using arglib_test::fails_with;
using arglib_test::gives;
using arglib_test::gives_or_fails;
using arglib_test::make_parser;
using arglib_test::sample_program;
using arglib_test::succeeds;

// Snapshot of everything an ArgParser holds, to show a failing call left it untouched.
struct State {
  std::string name;
  std::string version;
  // Copies, not references: ArgParser hands out references to its own lists, and a snapshot
  // holding those would change along with the parser.
  std::vector<Argument> arguments;
  std::vector<ParsedArgument> parsed;

  // Reads through the public accessors, which cover all four members of ArgParser.
  explicit State(const ArgParser& parser)
      : name(parser.name()),
        version(parser.version()),
        arguments(parser.arguments()),
        parsed(parser.parsed()) {}
  // Compares member by member, so order within both lists counts, as do descriptions and optional
  // data.
  friend bool operator==(const State&, const State&) = default;
};

// Prints the two lists only. A difference in name or version would still fail the comparison but
// would not show in this text.
void PrintTo(const State& state, std::ostream* out) {
  *out << testing::PrintToString(state.arguments) << " parsed "
       << testing::PrintToString(state.parsed);
}

TEST(Registry, StartsEmptyAndKeepsRegistrationOrder) {
  ArgParser parser("Demo Tool", "1.2.3");
  EXPECT_EQ(parser.name(), "Demo Tool");
  EXPECT_EQ(parser.version(), "1.2.3");
  EXPECT_TRUE(parser.arguments().empty());
  EXPECT_TRUE(parser.parsed().empty());

  // Registering zeta before alpha makes a sorted list differ from one in registration order.
  ASSERT_TRUE(succeeds(parser.add_argument("zeta", true, "last letter")));
  ASSERT_TRUE(succeeds(parser.add_argument("alpha", false, "first letter")));
  // No checks on the name beyond uniqueness.
  ASSERT_TRUE(succeeds(parser.add_argument("", false, "empty")));
  ASSERT_TRUE(succeeds(parser.add_argument("with space", false, "")));
  // Dashes are stored as part of the name, so on the command line this argument would be written
  // "----dashed".
  ASSERT_TRUE(succeeds(parser.add_argument("--dashed", true, "")));
  const std::vector<Argument> expected = {{"zeta", true, "last letter"},
                                          {"alpha", false, "first letter"},
                                          {"", false, "empty"},
                                          {"with space", false, ""},
                                          {"--dashed", true, ""}};
  EXPECT_EQ(parser.arguments(), expected);
}

TEST(Registry, DuplicateNameFailsAndKeepsTheFirstRegistration) {
  ArgParser parser = make_parser(sample_program());
  // Taken before the failing call; a snapshot taken afterwards could not reveal a change.
  const State before(parser);
  // The data flag and description differ from the sample's lint, which shows that the name alone
  // decides.
  EXPECT_TRUE(fails_with(parser.add_argument("lint", false, "other description"),
                         "The argument \"lint\" has already been set."));
  EXPECT_EQ(State(parser), before);

  ArgParser empty_name("Demo Tool", "1.2.3");
  // An empty name is an ordinary name to the registry: accepted once, then refused as a duplicate.
  ASSERT_TRUE(succeeds(empty_name.add_argument("", false, "")));
  EXPECT_TRUE(
      fails_with(empty_name.add_argument("", true, ""), "The argument \"\" has already been set."));
  // Names differing only in case are different names.
  EXPECT_TRUE(succeeds(parser.add_argument("LINT", false, "")));
}

TEST(Queries, BeforeParsing) {
  const ArgParser parser = make_parser(sample_program());
  // is_set has no error channel, so "not parsed yet" and "not given" both read as false; the two
  // getters tell them apart by message.
  EXPECT_FALSE(parser.is_set("help"));
  EXPECT_TRUE(fails_with(parser.get_data("out"), "Arguments not parsed yet."));
  EXPECT_TRUE(fails_with(parser.get_parsed("out"), "Arguments not parsed yet."));
}

struct QueryCase {
  const char* name;
  bool set;
  std::string data;   // expected data, when `error` is empty
  std::string error;  // expected get_data failure
};

// Each name is asked through both is_set and get_data, since a flag answers them differently: it
// is set, yet has no data.
TEST(Queries, AnswerFromTheFirstOccurrence) {
  ArgParser parser = make_parser(sample_program());
  // Records three results in order: lint with a, help without data, lint with b. A lookup from the
  // front therefore gives a for lint. The help entry is stored under its full name although it was
  // written as "-h".
  ASSERT_TRUE(succeeds(parser.parse({"--lint", "a", "-h", "lint", "b"})));
  const QueryCase cases[] = {
      {"lint", true, "a", ""},
      {"help", true, "", "Data could not be retrieved."},
      {"out", false, "", "The argument \"out\" was not parsed."},
      {"HELP", false, "", "The argument \"HELP\" was not parsed."},
      {"never registered", false, "", "The argument \"never registered\" was not parsed."},
      {"", false, "", "The argument \"\" was not parsed."},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set is true for help even though its get_data call fails, so one cannot be derived from the
    // other.
    EXPECT_EQ(parser.is_set(c.name), c.set);
    EXPECT_TRUE(gives_or_fails(parser.get_data(c.name), c.data, c.error));
  }
  // get_parsed gives the whole entry, so a flag succeeds here with nullopt where get_data reports
  // an error.
  EXPECT_TRUE(gives(parser.get_parsed("lint"), ParsedArgument{"lint", "a"}));
  EXPECT_TRUE(gives(parser.get_parsed("help"), ParsedArgument{"help", std::nullopt}));
}

// The parser is reused after the failure on purpose: an empty parsed_ is what lets the next parse
// through.
TEST(ParseState, FailedParseChangesNothingAndAllowsAnother) {
  ArgParser parser = make_parser(sample_program());
  const State before(parser);
  // Results collected before the failure must not survive it.
  EXPECT_TRUE(fails_with(parser.parse({"--help", "--lint", "a", "--bogus"}),
                         "Unrecognized argument: \"bogus\""));
  // Help and lint were matched before "--bogus" failed, so a parse that wrote directly into
  // parsed_ would differ here.
  EXPECT_EQ(State(parser), before);
  EXPECT_FALSE(parser.is_set("help"));

  ASSERT_TRUE(succeeds(parser.parse({"--version"})));
  // Exactly one entry: nothing from the failed attempt is put in front of it.
  EXPECT_EQ(parser.parsed(), (std::vector<ParsedArgument>{{"version", std::nullopt}}));
}

TEST(ParseState, ParseWithoutResultsLeavesTheParserUnparsed) {
  // A lone "-" yields no token, so all three inputs reach the matcher as an empty token list and
  // succeed with no results.
  const std::vector<std::vector<std::string>> empty_parses = {{}, {"-"}, {"-", "-"}};
  for (const auto& texts : empty_parses) {
    SCOPED_TRACE(testing::PrintToString(texts));
    // Each pass needs a new parser, because the parse at the end of the loop body records a result
    // and blocks further ones.
    ArgParser parser = make_parser(sample_program());
    const State before(parser);
    ASSERT_TRUE(succeeds(parser.parse(texts)));
    EXPECT_EQ(State(parser), before);
    EXPECT_FALSE(parser.is_set("help"));
    // The message is that of a parser never parsed, though parse has just succeeded; callers
    // cannot tell the two apart.
    EXPECT_TRUE(fails_with(parser.get_data("lint"), "Arguments not parsed yet."));

    // Accepted because the earlier parse stored nothing; "-l" resolves to lint and takes x as its
    // data.
    ASSERT_TRUE(succeeds(parser.parse({"-l", "x"})));
    EXPECT_EQ(parser.parsed(), (std::vector<ParsedArgument>{{"lint", "x"}}));
  }
}

// One recorded result is enough to make the parser final for parsing, and no ArgParser method
// clears the list.
TEST(ParseState, SecondParseAfterRecordingFails) {
  // The check comes before anything else, so even texts that would parse, fail or record
  // nothing are refused.
  const std::vector<std::vector<std::string>> second_parses = {
      {"--version"}, {}, {"-"}, {"--bogus"}, {"--out"}};
  for (const auto& texts : second_parses) {
    SCOPED_TRACE(testing::PrintToString(texts));
    ArgParser parser = make_parser(sample_program());
    // Records build and out, so parsed_ is non-empty before the attempt under test.
    ASSERT_TRUE(succeeds(parser.parse({"--build", "a", "-o", "b"})));
    const State before(parser);
    // "--bogus" and "--out" would each give their own error if they were matched, so the fixed
    // message shows that they never get that far.
    EXPECT_TRUE(fails_with(parser.parse(texts), "Arguments already parsed."));
    EXPECT_EQ(State(parser), before);
  }
}

TEST(ParseState, RegisteringAfterParsingAppendsOnly) {
  ArgParser parser = make_parser(sample_program());
  ASSERT_TRUE(succeeds(parser.parse({"--help"})));
  // Needs to be a copy: parsed() returns a reference, and comparing that with the list later would
  // compare it with itself.
  const std::vector<ParsedArgument> parsed = parser.parsed();
  ASSERT_TRUE(succeeds(parser.add_argument("extra", false, "added late")));
  EXPECT_EQ(parser.arguments().back(), (Argument{"extra", false, "added late"}));
  // Together with the check of back(), this shows one entry added at the end, even though the
  // parser already counts as parsed.
  EXPECT_EQ(parser.arguments().size(), sample_program().size() + 1);
  // The new argument gets no result of its own, since registering does not run the match again.
  EXPECT_EQ(parser.parsed(), parsed);
}

}  // namespace

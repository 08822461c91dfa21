// The driver's outcome for every kind of command line: which command wins, the exact success or
// error text, and which files a run leaves behind. Each case runs in its own empty directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "modules/cli/cli.hpp"
#include "scratch_directory.hpp"

namespace zorvi::cli {

void PrintTo(const RunError& error, std::ostream* out) {
  *out << "RunError \"" << error.message << '"';
}

namespace {

using testing::directory;
using testing::file;
using testing::Tree;

const std::string help_text =
    "-b --build build DATA  compiles a Zorvi file\n"
    "-v --version version   displays version information\n"
    "-l --lint lint DATA    lints a Zorvi file\n"
    "-o --out out DATA      the name of the output file\n"
    "-h --help help         displays usage information";

const std::string good_source = "<3 Title\nSome _bold_ text.\n";
const std::string good_html = "<h1> Title</h1><p>Some <strong>bold</strong> text.</p>";
const std::string bad_source = "<3 Title # note\n";  // a comment cannot stand inside a heading

RunOutcome success(std::string text) { return text; }
RunOutcome failure(std::string text) { return RunError{std::move(text)}; }

struct Case {
  const char* name;
  std::vector<std::string> arguments;  // after the program path
  Tree before;
  RunOutcome outcome;
  Tree created;  // entries the run adds to `before`
};

void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

const Tree notes = {{"notes.txt", file(good_source)}};

std::vector<Case> cases() {
  return {
      {"NothingAfterTheProgramPath", {}, {}, failure("Unrecognized arguments."), {}},
      {"OnlyOut", {"--out", "x.html"}, notes, failure("Unrecognized arguments."), {}},
      {"LoneDashParsesToNothing", {"-"}, {}, failure("Unrecognized arguments."), {}},
      {"UnknownArgument",
       {"--help", "--bogus"},
       {},
       failure("CLI error: Unrecognized argument: \"bogus\""),
       {}},
      {"MissingData", {"--lint"}, {}, failure("CLI error: Unexpected end of token stream."), {}},
      {"Version", {"--version"}, {}, success("Zorvi Compiler v.0.3.0"), {}},
      {"VersionBeatsHelp", {"-hv"}, {}, success("Zorvi Compiler v.0.3.0"), {}},
      {"VersionIgnoresOut", {"version", "-o", "x"}, {}, success("Zorvi Compiler v.0.3.0"), {}},
      {"Help", {"help"}, {}, success(help_text), {}},
      {"LintPasses",
       {"-l", "./notes.txt"},
       notes,
       success("The file \"./notes.txt\" passed all checks."),
       {}},
      {"LintFailsQuietly",
       {"--lint", "bad.zv"},
       {{"bad.zv", file(bad_source)}},
       success("The file \"bad.zv\" did not pass all checks."),
       {}},
      {"LintIgnoresOut",
       {"--out", "x.html", "--lint", "notes.txt"},
       notes,
       success("The file \"notes.txt\" passed all checks."),
       {}},
      {"LintMissingFile",
       {"--lint", "missing.zv"},
       {},
       failure("I/O error: No such file or directory (os error 2)"),
       {}},
      {"LintEmptyFile",
       {"--lint", "empty.zv"},
       {{"empty.zv", file("")}},
       failure("The supplied string cannot be empty."),
       {}},
      {"LintNotUtf8",
       {"--lint", "latin1.zv"},
       {{"latin1.zv", file("caf\xE9\n")}},
       failure("I/O error: stream did not contain valid UTF-8"),
       {}},
      {"BuildBesideTheSource",
       {"--build", "notes.txt"},
       notes,
       success("Compiled file \"notes.txt\"!"),
       {{"notes.html", file(good_html)}}},
      {"BuildIntoNamedFile",
       {"-b", "notes.txt", "-o", "page"},
       notes,
       success("Compiled file \"notes.txt\" into file \"page\"!"),
       {{"page", file(good_html)}}},
      {"BuildBeatsLintInEitherOrder",
       {"lint", "other.zv", "build", "notes.txt"},
       notes,
       success("Compiled file \"notes.txt\"!"),
       {{"notes.html", file(good_html)}}},
      {"FirstOccurrenceWins",
       {"--build", "notes.txt", "--build", "missing.zv"},
       notes,
       success("Compiled file \"notes.txt\"!"),
       {{"notes.html", file(good_html)}}},
      {"BuildRefusesExistingTarget",
       {"--build", "notes.txt"},
       {{"notes.txt", file(good_source)}, {"notes.html", file("keep")}},
       failure("The path \"notes.html\" already exists."),
       {}},
      {"BuildRefusesItsOwnSource",
       {"--build", "notes.txt", "--out", "notes.txt"},
       notes,
       failure("The path \"notes.txt\" already exists."),
       {}},
      {"BuildRefusesDirectory",
       {"--build", "notes.txt", "--out", "site"},
       {{"notes.txt", file(good_source)}, {"site", directory()}},
       failure("The path \"site\" already exists."),
       {}},
      {"CompileErrorComesBeforeTheExistingTarget",
       {"--build", "bad.zv"},
       {{"bad.zv", file(bad_source)}, {"bad.html", file("keep")}},
       failure("Expected an inline element."),
       {}},
      {"InvalidArgument",
       {"--lint", "caf\xE9.zv"},
       {},
       failure("CLI error: Argument 2 is not valid UTF-8."),
       {}},
  };
}

class RunCliTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  testing::ScratchDirectory scratch_;
  std::filesystem::path previous_;
};

TEST_P(RunCliTest, GivesTheOutcomeAndLeavesTheFiles) {
  const Case& test = GetParam();
  scratch_.populate(test.before);
  std::vector<std::string> process_arguments = {"/usr/bin/zorvi"};
  process_arguments.insert(process_arguments.end(), test.arguments.begin(), test.arguments.end());
  EXPECT_EQ(run_cli(process_arguments), test.outcome);
  EXPECT_EQ(scratch_.contents(), testing::merged(test.before, test.created));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, RunCliTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunCli, AnEmptyArgumentListIsUnrecognized) {
  EXPECT_EQ(run_cli({}), failure("Unrecognized arguments."));
}

TEST(RunCli, TheProgramPathIsNotChecked) {
  EXPECT_EQ(run_cli({"\xFF", "--version"}), success("Zorvi Compiler v.0.3.0"));
}

TEST(CliError, PrefixesTheLibraryMessage) {
  EXPECT_EQ(cli_error("Arguments not parsed yet."),
            (RunError{"CLI error: Arguments not parsed yet."}));
}

}  // namespace
}  // namespace zorvi::cli

// The driver run in process on the shared command-line cases (command_cases.cpp): the exact
// success or error text and the files each run leaves behind, each in its own empty directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "command_cases.hpp"
#include "programs/zorvi/cli.hpp"
#include "scratch_directory.hpp"

namespace zorvi::cli {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not search the unnamed
// namespace below, so the overload stands outside it.
void PrintTo(const RunError& error, std::ostream* out) {
  *out << "RunError \"" << error.message << '"';
}

namespace {

// Both helpers return RunOutcome, which gives the two branches of the conditional in the
// parameterized test one common type.
RunOutcome success(std::string text) { return text; }
RunOutcome failure(std::string text) { return RunError{std::move(text)}; }

class RunCliTest : public ::testing::TestWithParam<testing::CommandCase> {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
  }
  // Leaves the scratch directory before the fixture's destructor removes it, so the next SetUp
  // does not ask for a current directory that is gone.
  void TearDown() override { std::filesystem::current_path(previous_); }

  testing::ScratchDirectory scratch_;
  std::filesystem::path previous_;
};

TEST_P(RunCliTest, GivesTheOutcomeAndLeavesTheFiles) {
  const testing::CommandCase& test = GetParam();
  scratch_.populate(test.before);
  std::vector<std::string> process_arguments = {"/usr/bin/zorvi"};
  process_arguments.insert(process_arguments.end(), test.arguments.begin(), test.arguments.end());
  // A non-empty err selects the failure branch; the case's out is then not compared.
  EXPECT_EQ(run_cli(process_arguments), test.err.empty() ? success(test.out) : failure(test.err));
  // The entries of before are expected back as well, so a run that alters or deletes its source
  // fails here.
  EXPECT_EQ(scratch_.contents(), testing::merged(test.before, test.created));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, RunCliTest, ::testing::ValuesIn(testing::command_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunCli, AnEmptyArgumentListIsUnrecognized) {
  EXPECT_EQ(run_cli({}), failure("Unrecognized arguments."));
}

// The byte FF cannot occur in UTF-8, yet as the first element it must not stop --version.
TEST(RunCli, TheProgramPathIsNotChecked) {
  EXPECT_EQ(run_cli({"\xFF", "--version"}), success("Zorvi Compiler v.0.3.0"));
}

TEST(CliError, PrefixesTheLibraryMessage) {
  EXPECT_EQ(cli_error("Arguments not parsed yet."),
            (RunError{"CLI error: Arguments not parsed yet."}));
}

}  // namespace
}  // namespace zorvi::cli

// The pieces of zorvi-check --fix driven directly: which preferred fixes one round applies, and
// the rewrite of a file, which keeps its mode and its links and, when the directory refuses new
// files or a file size limit stops the write, leaves the original as it was and no file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "file_rewrite.hpp"
#include "fixes.hpp"
#include "run_program.hpp"

namespace {

using zorvi::testing::file;
using zorvi::testing::link;
using zorvi::testing::ScratchDirectory;
using zorvi::testing::Tree;

// Checks the fix logic without starting the checker program. Small helpers build diagnostics by
// hand, a table pairs them with a source and the expected outcome, and one parameterized body
// applies each row. The rewrite tests each fill their own scratch directory and compare its whole
// tree afterwards, so a changed mode, a replaced link or a leftover file fails them just as wrong
// bytes do. Where a rewrite must meet a refusal, it runs in a forked child that sends the error
// text back through a pipe.
zorvi::Diagnostic with_fixes(std::vector<zorvi::Fix> fixes) {
  zorvi::Diagnostic diagnostic;
  diagnostic.fixes = std::move(fixes);
  return diagnostic;
}

// The range is half open, in bytes: 2, 3 covers just the `(` of "a ( b". Equal offsets cover
// nothing and so insert: 4, 4 on "a _b" appends at the end.
zorvi::Fix preferred(std::size_t offset, std::size_t end_offset, std::string replacement) {
  return {offset, end_offset, std::move(replacement), "fix it", true};
}

struct RoundCase {
  // Also the suffix of the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  const char* name;
  std::string source;
  std::vector<zorvi::Diagnostic> diagnostics;
  std::string fixed;
  std::size_t applied;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundCase; failures then show the case's name instead of a dump of the object.
void PrintTo(const RoundCase& test, std::ostream* out) { *out << test.name; }

class OneRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(OneRound, AppliesWhatDoesNotCollide) {
  const RoundCase& test = GetParam();
  // The parameter is const and the fixes are applied in place, so each case works on a copy.
  std::string source = test.source;
  EXPECT_EQ(check_cli::apply_preferred_fixes(source, test.diagnostics), test.applied);
  EXPECT_EQ(source, test.fixed);
}

// Ranges collide when they share a byte: 0 to 3 and 2 to 4 both hold byte 2, so "abcd" becomes
// "Xd" and one fix counts. Ranges that merely touch, as 0 to 1 and 1 to 2, both apply, and so does
// an insertion at 2 after a replacement ending there. Two insertions at the same offset do
// collide, and the `*` listed first goes in. In "ab", 1 to 9 runs past the end and 3 to 2 is
// reversed, so neither counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneRound,
    ::testing::Values(
        RoundCase{
            "Replacement", "a ( b", {with_fixes({preferred(2, 3, "&lpar;")})}, "a &lpar; b", 1},
        RoundCase{
            "AdjacentRangesBoth",
            "()",
            {with_fixes({preferred(0, 1, "&lpar;")}), with_fixes({preferred(1, 2, "&rpar;")})},
            "&lpar;&rpar;",
            2},
        RoundCase{
            "InOffsetOrderWhateverTheDiagnosticsOrder",
            "a_b*c",
            {with_fixes({preferred(3, 4, "&ast;")}), with_fixes({preferred(1, 2, "&lowbar;")})},
            "a&lowbar;b&ast;c",
            2},
        RoundCase{"OverlapWaitsForTheNextRound",
                  "abcd",
                  {with_fixes({preferred(0, 3, "X")}), with_fixes({preferred(2, 4, "Y")})},
                  "Xd",
                  1},
        RoundCase{"TwoInsertionsAtOnePlace",
                  "_a *b\n",
                  {with_fixes({preferred(5, 5, "*")}), with_fixes({preferred(5, 5, "_")})},
                  "_a *b*\n",
                  1},
        RoundCase{"InsertionAfterAReplacementThatEndsThere",
                  "a(b",
                  {with_fixes({preferred(1, 2, "&lpar;")}), with_fixes({preferred(2, 2, "!")})},
                  "a&lpar;!b",
                  2},
        RoundCase{"OnlyThePreferredOne",
                  "a _b",
                  {with_fixes({{2, 3, "&lowbar;", "write it", false}, preferred(4, 4, "_")})},
                  "a _b_",
                  1},
        RoundCase{"NoPreferredFix",
                  "a _b",
                  {with_fixes({{2, 3, "&lowbar;", "write it", false}})},
                  "a _b",
                  0},
        RoundCase{"RangeOutsideTheSourceIsIgnored",
                  "ab",
                  {with_fixes({preferred(1, 9, "x")}), with_fixes({preferred(3, 2, "y")})},
                  "ab",
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixRounds, DocumentWithoutErrorsIsLeftAlone) {
  std::string source = "<3 Title\n~ item\n";
  EXPECT_EQ(check_cli::fix_until_settled(source), 0u);
  EXPECT_EQ(source, "<3 Title\n~ item\n");
}

// --- Rewriting a file ------------------------------------------------------------------------

std::string at(const ScratchDirectory& work, const std::string& name) {
  return (work.path() / name).string();
}

TEST(Rewrite, KeepsTheModeAndReplacesTheBytes) {
  ScratchDirectory work;
  work.populate({{"doc.zv", file("old\n", 0640)}, {"run.zv", file("old", 0755)}});
  ASSERT_TRUE(check_cli::rewrite_file(at(work, "doc.zv"), "new bytes\n"));
  // Empty content is a valid rewrite, not an error, and the file stays with its mode.
  ASSERT_TRUE(check_cli::rewrite_file(at(work, "run.zv"), ""));
  EXPECT_EQ(work.contents(),
            (Tree{{"doc.zv", file("new bytes\n", 0640)}, {"run.zv", file("", 0755)}}));
}

TEST(Rewrite, ReplacesTheFileALinkLeadsTo) {
  ScratchDirectory work;
  work.populate({{"real.zv", file("old\n", 0600)}, {"alias.zv", link("real.zv")}});
  ASSERT_TRUE(check_cli::rewrite_file(at(work, "alias.zv"), "new\n"));
  // Replacing the path as given would turn alias.zv into a regular file and leave real.zv with its
  // old bytes; comparing both entries catches either.
  EXPECT_EQ(work.contents(),
            (Tree{{"real.zv", file("new\n", 0600)}, {"alias.zv", link("real.zv")}}));
}

TEST(Rewrite, MissingFileIsAnError) {
  ScratchDirectory work;
  const auto written = check_cli::rewrite_file(at(work, "gone.zv"), "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "No such file or directory");
  // The failed rewrite must not create the file either.
  EXPECT_EQ(work.contents(), Tree{});
}

// Runs the rewrite in a child process with its own limits and returns its error, "" on success.
// A root child gives up the capability to pass over permissions, so that a read-only directory
// refuses it as it refuses anyone else.
template <typename Prepare>
std::string rewrite_in_child(const std::string& path, const std::string& bytes, Prepare prepare) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  // By default SIGXFSZ kills the process; ignored, it lets the write past the limit fail with
  // EFBIG, so there is an error to report.
  if (child == 0) {
    ::close(pipe_ends[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    zorvi_check_testing::give_up_permission_override();
    // Runs after the fork, so the limits it sets bind the child and not the later tests.
    prepare();
    const auto written = check_cli::rewrite_file(path, bytes);
    const std::string error = written ? "" : written.error();
    (void)!::write(pipe_ends[1], error.data(), error.size());
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string error;
  char buffer[256];
  // Ends when no write end is open any more, which is why the parent closes its own copy first;
  // otherwise this read would wait forever.
  for (ssize_t count; (count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    error.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(pipe_ends[0]);
  ::waitpid(child, nullptr, 0);
  return error;
}

TEST(Rewrite, ReadOnlyDirectoryKeepsTheOriginal) {
  ScratchDirectory work;
  work.populate({{"docs", zorvi::testing::directory()}, {"docs/doc.zv", file("a ( b\n", 0644)}});
  ::chmod(at(work, "docs").c_str(), 0555);
  // Creating or renaming an entry needs write permission on the directory, so 0555 refuses it
  // although doc.zv itself is writable by its owner.
  const std::string error = rewrite_in_child(at(work, "docs/doc.zv"), "a &lpar; b\n", [] {});
  ::chmod(at(work, "docs").c_str(), 0755);
  EXPECT_EQ(error, "Permission denied");
  EXPECT_EQ(work.contents(),
            (Tree{{"docs", zorvi::testing::directory()}, {"docs/doc.zv", file("a ( b\n", 0644)}}));
}

TEST(Rewrite, FileSizeLimitKeepsTheOriginal) {
  ScratchDirectory work;
  const std::string original = "a ( b\n";
  work.populate({{"doc.zv", file(original, 0644)}});
  // 65536 bytes against a limit of 4096: the write can begin but not finish, so bytes written
  // straight into the original would have damaged it.
  const std::string error = rewrite_in_child(at(work, "doc.zv"), std::string(64 * 1024, 'x'), [] {
    // The limit applies to files and not to pipes, so the child can still send its error.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(work.contents(), (Tree{{"doc.zv", file(original, 0644)}}));
}

}  // namespace

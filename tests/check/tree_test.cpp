// zorvi-check on trees of documents and for CI: the directory search (order, hidden directories,
// links, --exclude, unreadable directories, names that are not UTF-8), the workflow-command
// annotations with their escaping, SARIF's file URIs and base, and arguments that are not UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

using nlohmann::json;
using zorvi::testing::directory;
using zorvi::testing::file;
using zorvi::testing::link;
using zorvi::testing::Tree;
using zorvi_check_testing::Captured;
using zorvi_check_testing::Run;
using zorvi_check_testing::run_program;
using zorvi_check_testing::ScratchDirectory;

// The `]` is the third character, so the report points at 1:3. The search cases plant this text in
// files that must be skipped too, where a wrongly visited file would show up as an extra report.
const std::string stray_bracket = "a ]\n";
// The bold text opens at column 3 but the error is placed at 1:5, just past the `c`, where the
// closing `_` is missing. The report therefore needs two positions.
const std::string bold_never_closed = "b _c\n";

// Builds the whole standard-output text for one document holding `stray_bracket`. The path leads
// the error and both notes, so reports can be joined in search order to give the output of a run.
std::string stray_bracket_report(const std::string& path) {
  return path +
         ":1:3: error: Expected an inline element. [stray-character]\n"
         "a ]\n"
         "  ^\n"
         "  &rsqb;\n" +
         path + ":1:3: note: `]` cannot stand in text; write `&rsqb;` for a literal `]`\n" + path +
         ":1:3: note: write `&rsqb;` for `]` (preferred)\n";
}

// Same idea for `bold_never_closed`. An excerpt follows the error at 1:5 and is printed again
// under the notes that point at 1:3, with the replacement below the caret where one is offered.
std::string bold_report(const std::string& path) {
  return path +
         ":1:5: error: Expected an inline element. [unclosed-bold]\n"
         "b _c\n"
         "    ^\n"
         "    _\n" +
         path +
         ":1:3: note: the `_` at 1:3 starts bold text that is never closed; close it with `_`, or "
         "write `&lowbar;` for a literal `_`\n"
         "b _c\n"
         "  ^\n" +
         path + ":1:5: note: insert `_` to close the bold text (preferred)\n" + path +
         ":1:3: note: write `&lowbar;` for `_`\n"
         "b _c\n"
         "  ^\n"
         "  &lowbar;\n";
}

// Documents at every kind of place a search meets.
const Tree documents = {
    {"outside.zv", file(stray_bracket)},
    {"docs", directory()},
    {"docs/.hidden", directory()},
    {"docs/.hidden/x.zv", file(stray_bracket)},
    {"docs/a.zv", file(stray_bracket)},
    {"docs/b.txt", file(stray_bracket)},
    {"docs/drafts", directory()},
    {"docs/drafts/d.zv", file(stray_bracket)},
    {"docs/in.zv", link("sub/m.zv")},
    {"docs/notes.draft.zv", file(stray_bracket)},
    {"docs/out.zv", link("../outside.zv")},
    {"docs/sub", directory()},
    {"docs/sub/m.zv", file(bold_never_closed)},
    {"docs/sub-link", link("sub")},
    {"docs/z.zv", file("<3 Fine\n")},
};

// Runs the checker in a fresh directory that lives only for this call. Tests that need the
// directory's path or change modes in it call `run_program` themselves.
Captured check(const Tree& tree, Run run) {
  ScratchDirectory work;
  work.populate(tree);
  return run_program(ZORVI_CHECK_BINARY, run, work);
}

// There is no exit status here because the shared test body expects 1, so each case must find at
// least one error and nothing unreadable.
struct TreeCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string out;
  std::string err;
};

// GoogleTest finds this by argument-dependent lookup and names the case by it in failure messages,
// so it has to stay in the namespace of `TreeCase`.
void PrintTo(const TreeCase& test, std::ostream* out) { *out << test.name; }

class TreeSearch : public ::testing::TestWithParam<TreeCase> {};

TEST_P(TreeSearch, ChecksTheDocumentsInOrder) {
  const TreeCase& test = GetParam();
  const Captured run = check(documents, {test.arguments});
  EXPECT_EQ(run.out, test.out);
  EXPECT_EQ(run.err, test.err);
  EXPECT_EQ(run.status, 1);
}

// In the first case `docs/in.zv` and its target `docs/sub/m.zv` are both reported, so a link and
// its target count as two files; the sixth file, `z.zv`, has no errors and appears only in the
// count. In the second, `docs/in.zv` stays although its target is excluded, since patterns look at
// the path as found. In the third, `d*.zv` drops a file named on the command line but keeps
// `docs/sub/m.zv`, so its `*` does not reach across slashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeSearch,
    ::testing::Values(
        // Sorted by name, a directory's documents where its name falls; no hidden directory, no
        // link out of the tree or to a directory, only *.zv files.
        TreeCase{"Directory",
                 {"docs"},
                 stray_bracket_report("docs/a.zv") + stray_bracket_report("docs/drafts/d.zv") +
                     bold_report("docs/in.zv") + stray_bracket_report("docs/notes.draft.zv") +
                     bold_report("docs/sub/m.zv"),
                 "6 files checked: 5 with errors, 5 errors\n"},
        TreeCase{
            "ExcludedByNameAndByPath",
            {"--exclude", "drafts", "--exclude=*.draft.zv", "--exclude", "docs/sub/*", "docs/"},
            stray_bracket_report("docs/a.zv") + bold_report("docs/in.zv"),
            "3 files checked: 2 with errors, 2 errors\n"},
        TreeCase{"FilesAndTreesTogether",
                 {"--exclude=d*.zv", "docs/drafts/d.zv", "docs/sub", "outside.zv"},
                 bold_report("docs/sub/m.zv") + stray_bracket_report("outside.zv"),
                 "2 files checked: 2 with errors, 2 errors\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TreeSearch, NamedHiddenDirectoryIsSearched) {
  const Captured run = check(documents, {{"docs/.hidden"}});
  EXPECT_EQ(run.out, stray_bracket_report("docs/.hidden/x.zv"));
  // One document was checked, and no summary line is expected for it.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
}

TEST(TreeSearch, UnreadableDirectoryAndNameNotUtf8AreReported) {
  ScratchDirectory work;
  work.populate({{"docs", directory()},
                 {"docs/caf\xE9.zv", file("fine\n")},
                 {"docs/locked", directory()},
                 {"docs/ok.zv", file("fine\n")}});
  ::chmod((work.path() / "docs/locked").c_str(), 0);
  zorvi_check_testing::Run run({"docs"});
  // Root may list a directory of mode 0, which would hide the error this test waits for.
  run.as_anyone = true;
  // The output is captured first and the mode put back before the expectations, so `locked` is
  // accessible again whatever they find.
  const Captured checked = run_program(ZORVI_CHECK_BINARY, run, work);
  ::chmod((work.path() / "docs/locked").c_str(), 0755);
  EXPECT_EQ(checked.out,
            "docs/caf\xE9.zv: error: the name is not valid UTF-8; rename it to check it\n"
            "docs/locked: error: Permission denied\n");
  // Both unreadable entries count as checked: `ok.zv`, the badly named file and the locked
  // directory make 3. Unreadable entries raise the status to 2 even with 0 errors.
  EXPECT_EQ(checked.err, "3 files checked: 0 with errors, 0 errors, 2 unreadable\n");
  EXPECT_EQ(checked.status, 2);
}

TEST(Arguments, NotUtf8IsAUsageError) {
  // The file exists, so only its name can cause the failure. Unlike a bad name met in a search,
  // which is reported while the run goes on, a bad argument stops the run before any output.
  const Captured run = check({{"caf\xE9.zv", file("fine\n")}}, {{"--format=json", "caf\xE9.zv"}});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "zorvi-check: argument 2 is not valid UTF-8; rename a file whose name is not UTF-8\n"
            "Try 'zorvi-check --help' for more information.\n");
  EXPECT_EQ(run.status, 2);
}

// --- Workflow commands -----------------------------------------------------------------------

TEST(Github, AnnotatesEveryErrorWithTheProtocolsEscaping) {
  // The file name holds a comma, a colon and a percent sign, which would otherwise be read as part
  // of the annotation's own syntax.
  const Captured run = check({{"a,b:c%.zv", file("a ]\nx > y\n")}, {"fine.zv", file("<3 Fine\n")}},
                             {{"--format=github", "a,b:c%.zv", "fine.zv", "gone.zv"}});
  // Each error and its note share one line, joined by `%0A`, and the `%` in the second message
  // becomes `%25`. `gone.zv` has no position to give, so its annotation carries only the file.
  EXPECT_EQ(run.out,
            "::error file=a%2Cb%3Ac%25.zv,line=1,col=3,title=stray-character::Expected an inline "
            "element.%0A`]` cannot stand in text; write `&rsqb;` for a literal `]`\n"
            "::error file=a%2Cb%3Ac%25.zv,line=2,col=3,title=stray-character::Expected a linked "
            "item.%0Aa `>` starts an image `>($[alt][source])<` or a link "
            "`>(%25[alt][text][href])<` and cannot stand in text; write `&gt;` for a literal `>`\n"
            "::error file=gone.zv::No such file or directory\n");
  EXPECT_EQ(run.err, "3 files checked: 1 with errors, 2 errors, 1 unreadable\n");
  // The run has both errors and an unreadable file; the status for the unreadable one wins.
  EXPECT_EQ(run.status, 2);
}

TEST(Github, CarriageReturnsAndErrorLimit) {
  const Captured run = check({{"doc.zv", file("a ]\r\nb ]\r\n")}},
                             {{"--format=github", "--max-errors=1", "doc.zv"}});
  // The second line has an error too, but the limit of 1 turns it into the warning. No `%0D` is
  // expected, so the carriage returns do not leak into the message.
  EXPECT_EQ(run.out,
            "::error file=doc.zv,line=1,col=3,title=stray-character::Expected an inline "
            "element.%0A`]` cannot stand in text; write `&rsqb;` for a literal `]`\n"
            "::warning file=doc.zv::too many errors; stopped after 1 (--max-errors)\n");
  EXPECT_EQ(run.status, 1);
}

// --- SARIF locations -------------------------------------------------------------------------

json artifact_of(const json& log) {
  // Takes the first result of the first run. `at` throws when a key or index is missing, which
  // fails the test, whereas `[]` on a constant value would be undefined there.
  return log.at("runs")
      .at(0)
      .at("results")
      .at(0)
      .at("locations")
      .at(0)
      .at("physicalLocation")
      .at("artifactLocation");
}

TEST(SarifUris, AbsolutePathIsAFileUri) {
  ScratchDirectory work;
  work.populate({{"my doc.zv", file(stray_bracket)}});
  const std::string path = (work.path() / "my doc.zv").string();
  const Captured run = run_program(ZORVI_CHECK_BINARY, {{"--format=sarif", path}}, work);
  const json artifact = artifact_of(json::parse(run.out));
  const std::string expected = "file://" + work.path().string() + "/my%20doc.zv";
  // Comparing the whole object also proves that an absolute path gets no `uriBaseId`. The extra
  // parentheses keep the macro from splitting the braces at their comma.
  EXPECT_EQ(artifact, (json{{"uri", expected}}));
  EXPECT_EQ(run.status, 1);
}

TEST(SarifUris, RelativePathsResolveAgainstTheWorkingDirectory) {
  ScratchDirectory work;
  work.populate({{"docs", directory()}, {"docs/a#b.zv", file(stray_bracket)}});
  const Captured run = run_program(ZORVI_CHECK_BINARY, {{"--format=sarif", "docs"}}, work);
  const json log = json::parse(run.out);
  // A bare `#` would start a URI fragment, hence `%23`.
  EXPECT_EQ(artifact_of(log), (json{{"uri", "docs/a%23b.zv"}, {"uriBaseId", "SRCROOT"}}));
  // The base must end in a slash; without it, resolving `docs/a%23b.zv` would replace the last
  // directory of the base.
  EXPECT_EQ(log.at("runs").at(0).at("originalUriBaseIds"),
            (json{{"SRCROOT", {{"uri", "file://" + work.path().string() + "/"}}}}));
  EXPECT_EQ(run.status, 1);
}

}  // namespace

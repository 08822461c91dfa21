// zorvi-check --fix end to end: both streams, the exit status and the exact bytes and mode of
// every file afterwards. A file without errors keeps its modification time; a file whose fixes
// cannot be written, in a read-only directory or past a file size limit, stays as it was. The
// documents with fixes come from the shared table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "broken_documents.hpp"
#include "run_program.hpp"

namespace {

using nlohmann::json;
using zorvi::testing::directory;
using zorvi::testing::file;
using zorvi::testing::Tree;
using zorvi_check_testing::Captured;
using zorvi_check_testing::Output;
using zorvi_check_testing::run_program;
using zorvi_check_testing::ScratchDirectory;

// An hour ago, in whole seconds: a rewrite would set the time to now.
constexpr time_t an_hour = 3600;

void set_old_time(const std::string& path) {
  const timeval old[2] = {{::time(nullptr) - an_hour, 0}, {::time(nullptr) - an_hour, 0}};
  ::utimes(path.c_str(), old);
}

time_t modified(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mtime;
}

TEST(Fix, FilesWithoutFixesAreNotTouched) {
  ScratchDirectory work;
  const Tree tree = {{"good.zv", file("<3 Fine\n", 0640)}, {"empty.zv", file("", 0600)}};
  work.populate(tree);
  for (const auto& [name, entry] : tree) set_old_time((work.path() / name).string());
  const Captured run = run_program(ZORVI_CHECK_BINARY, {{"--fix", "good.zv", "empty.zv"}}, work);
  EXPECT_EQ(
      run.out,
      "empty.zv:1:1: error: The supplied string cannot be empty. [empty-source]\n"
      "empty.zv:1:1: note: a document needs at least one statement, such as a line of text\n");
  EXPECT_EQ(run.err, "2 files checked: 1 with errors, 1 error\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(work.contents(), tree);
  for (const auto& [name, entry] : tree) {
    EXPECT_LT(modified((work.path() / name).string()), ::time(nullptr) - an_hour / 2) << name;
  }
}

TEST(Fix, StandardInputIsAUsageError) {
  ScratchDirectory work;
  const Captured run = run_program(ZORVI_CHECK_BINARY, {{"--fix", "-"}, "a ]\n"}, work);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "zorvi-check: --fix rewrites files; it cannot fix standard input\n"
            "Try 'zorvi-check --help' for more information.\n");
  EXPECT_EQ(run.status, 2);
}

// One error of each of five causes: four have a preferred fix, and fixing the first line reveals
// a fifth fix (the `)` hidden behind the `(`); the incomplete link stays, as its completion would
// be a guess.
const std::string five_errors =
    "I (think) so.\nsome _bold text\nand *italic\n<code\nsee >(%[alt][text]\n";
const std::string five_errors_report =
    "doc.zv:1:3: error: Expected an inline element. [stray-character]\n"
    "I (think) so.\n"
    "  ^\n"
    "  &lpar;\n"
    "doc.zv:1:3: note: `(` cannot stand in text; write `&lpar;` for a literal `(`\n"
    "doc.zv:1:3: note: write `&lpar;` for `(` (preferred)\n"
    "doc.zv:2:16: error: Expected an inline element. [unclosed-bold]\n"
    "some _bold text\n"
    "               ^\n"
    "               _\n"
    "doc.zv:2:6: note: the `_` at 2:6 starts bold text that is never closed; close it with `_`, or "
    "write `&lowbar;` for a literal `_`\n"
    "some _bold text\n"
    "     ^\n"
    "doc.zv:2:16: note: insert `_` to close the bold text (preferred)\n"
    "doc.zv:2:6: note: write `&lowbar;` for `_`\n"
    "some _bold text\n"
    "     ^\n"
    "     &lowbar;\n"
    "doc.zv:3:12: error: Expected an inline element. [unclosed-italic]\n"
    "and *italic\n"
    "           ^\n"
    "           *\n"
    "doc.zv:3:5: note: the `*` at 3:5 starts italic text that is never closed; close it with `*`, "
    "or write `&ast;` for a literal `*`\n"
    "and *italic\n"
    "    ^\n"
    "doc.zv:3:12: note: insert `*` to close the italic text (preferred)\n"
    "doc.zv:3:5: note: write `&ast;` for `*`\n"
    "and *italic\n"
    "    ^\n"
    "    &ast;\n"
    "doc.zv:4:6: error: Expected a token of type \"CloseAngle\"! [unclosed-code]\n"
    "<code\n"
    "     ^\n"
    "     >\n"
    "doc.zv:4:1: note: the `<` at 4:1 starts code that is never closed; close it with `>`, or "
    "write `&lt;` for a literal `<`\n"
    "<code\n"
    "^\n"
    "doc.zv:4:6: note: insert `>` to close the code (preferred)\n"
    "doc.zv:4:1: note: write `&lt;` for `<`\n"
    "<code\n"
    "^\n"
    "&lt;\n"
    "doc.zv:5:19: error: Expected a token of type \"OpenSquare\"! [incomplete-link]\n"
    "see >(%[alt][text]\n"
    "                  ^\n"
    "doc.zv:5:5: note: a link needs `[alt][text][href]` and the `[` before the href is missing\n"
    "see >(%[alt][text]\n"
    "    ^\n";

TEST(Fix, FiveErrorsAreFixedWhereTheyCanBe) {
  ScratchDirectory work;
  work.populate({{"doc.zv", file(five_errors, 0640)}});
  const Captured checked = run_program(ZORVI_CHECK_BINARY, {{"doc.zv"}}, work);
  EXPECT_EQ(checked.out, five_errors_report);
  EXPECT_EQ(checked.status, 1);

  const Captured fixed = run_program(ZORVI_CHECK_BINARY, {{"--fix", "doc.zv"}}, work);
  EXPECT_EQ(
      fixed.out,
      "doc.zv: note: applied 5 fixes\n"
      "doc.zv:5:19: error: Expected a token of type \"OpenSquare\"! [incomplete-link]\n"
      "see >(%[alt][text]\n"
      "                  ^\n"
      "doc.zv:5:5: note: a link needs `[alt][text][href]` and the `[` before the href is missing\n"
      "see >(%[alt][text]\n"
      "    ^\n");
  EXPECT_EQ(fixed.err, "");
  EXPECT_EQ(fixed.status, 1);
  const Tree after = {{"doc.zv", file("I &lpar;think&rpar; so.\n"
                                      "some _bold text_\n"
                                      "and *italic*\n"
                                      "<code>\n"
                                      "see >(%[alt][text]\n",
                                      0640)}};
  EXPECT_EQ(work.contents(), after);

  // What remains has no fix: a second run writes nothing.
  set_old_time((work.path() / "doc.zv").string());
  const Captured again = run_program(ZORVI_CHECK_BINARY, {{"--fix", "doc.zv"}}, work);
  EXPECT_EQ(again.out, fixed.out.substr(fixed.out.find('\n') + 1));
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(work.contents(), after);
  EXPECT_LT(modified((work.path() / "doc.zv").string()), ::time(nullptr) - an_hour / 2);
}

// The machine-readable reports say what --fix did: how many fixes it applied, or why it could not
// write them.
TEST(Fix, JsonAndSarifTellWhatWasFixed) {
  ScratchDirectory work;
  work.populate({{"docs", directory()},
                 {"docs/a.zv", file("a ]\n")},
                 {"docs/b.zv", file("a ]\n")},
                 {"locked", directory()},
                 {"locked/c.zv", file("a ]\n")}});
  const Captured json_run =
      run_program(ZORVI_CHECK_BINARY, {{"--fix", "--format=json", "docs/a.zv"}}, work);
  EXPECT_EQ(
      json::parse(json_run.out),
      json::parse(R"({"files": [{"path": "docs/a.zv", "diagnostics": [], "fixes_applied": 1}]})"));
  EXPECT_EQ(json_run.status, 0);

  ::chmod((work.path() / "locked").c_str(), 0555);
  zorvi_check_testing::Run run({"--fix", "--format=sarif", "docs/b.zv", "locked/c.zv"});
  run.as_anyone = true;
  const Captured sarif_run = run_program(ZORVI_CHECK_BINARY, run, work);
  ::chmod((work.path() / "locked").c_str(), 0755);
  const json invocation = json::parse(sarif_run.out).at("runs").at(0).at("invocations").at(0);
  EXPECT_EQ(invocation.at("executionSuccessful"), false);
  const json notifications = invocation.at("toolExecutionNotifications");
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].at("message").at("text"), "cannot write the fixes: Permission denied");
  // The error that remains in the file that could not be fixed is still a result.
  EXPECT_EQ(json::parse(sarif_run.out).at("runs").at(0).at("results").size(), 1u);
  EXPECT_EQ(sarif_run.err, "2 files checked: 1 with errors, 1 error, 1 not fixed\n");
  EXPECT_EQ(sarif_run.status, 2);
  EXPECT_EQ(zorvi::testing::read_bytes(work.path() / "locked/c.zv"), "a ]\n");
  EXPECT_EQ(zorvi::testing::read_bytes(work.path() / "docs/b.zv"), "a &rsqb;\n");
}

// --- Documents of the shared table that have a preferred fix ---------------------------------

using TableCase = zorvi::testing::BrokenDocument;

bool has_preferred_fix(const TableCase& test) {
  for (const json& diagnostic : test.diagnostics) {
    for (const json& fix : diagnostic.value("fixes", json::array())) {
      if (fix.value("preferred", false)) return true;
    }
  }
  return false;
}

// The file's errors after the fix, from a second run without --fix.
json remaining_errors(const ScratchDirectory& work) {
  const Captured run = run_program(ZORVI_CHECK_BINARY, {{"--format=json", "docs/doc.zv"}}, work);
  return json::parse(run.out).at("files").at(0).at("diagnostics");
}

std::vector<TableCase> fixable_documents() {
  std::vector<TableCase> fixable;
  for (TableCase& test : zorvi::testing::broken_documents()) {
    if (has_preferred_fix(test)) fixable.push_back(std::move(test));
  }
  return fixable;
}

class FixTable : public ::testing::TestWithParam<TableCase> {
 protected:
  const Tree tree = {{"docs", directory()}, {"docs/doc.zv", file(GetParam().source, 0640)}};
};

TEST_P(FixTable, RewritesTheFileWithFewerErrors) {
  const TableCase& test = GetParam();
  ScratchDirectory work;
  work.populate(tree);
  const Captured run = run_program(ZORVI_CHECK_BINARY, {{"--fix", "docs/doc.zv"}}, work);
  const std::string fixed = zorvi::testing::read_bytes(work.path() / "docs/doc.zv");
  EXPECT_NE(fixed, test.source);
  // Nothing else in the directory: the temporary file is gone.
  EXPECT_EQ(work.contents(), (Tree{{"docs", directory()}, {"docs/doc.zv", file(fixed, 0640)}}));
  const json remaining = remaining_errors(work);
  EXPECT_LT(remaining.size(), test.diagnostics.size());
  EXPECT_EQ(run.out.rfind("docs/doc.zv: note: applied ", 0), 0u) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, remaining.empty() ? 0 : 1);
}

TEST_P(FixTable, ReadOnlyDirectoryKeepsTheOriginal) {
  ScratchDirectory work;
  work.populate(tree);
  ::chmod((work.path() / "docs").c_str(), 0555);
  zorvi_check_testing::Run run({"--fix", "docs/doc.zv"});
  run.as_anyone = true;
  const Captured fixed = run_program(ZORVI_CHECK_BINARY, run, work);
  ::chmod((work.path() / "docs").c_str(), 0755);
  EXPECT_EQ(work.contents(), tree);
  const std::string failure = "docs/doc.zv: error: cannot write the fixes: Permission denied\n";
  ASSERT_GE(fixed.out.size(), failure.size());
  EXPECT_EQ(fixed.out.substr(fixed.out.size() - failure.size()), failure);
  EXPECT_EQ(fixed.err, "");
  EXPECT_EQ(fixed.status, 2);
}

// Past the limit, the write fails with EFBIG; the report goes to a terminal, which no file size
// limit applies to.
TEST_P(FixTable, FileSizeLimitKeepsTheOriginal) {
  ScratchDirectory work;
  work.populate(tree);
  zorvi_check_testing::Run run({"--color=never", "--fix", "docs/doc.zv"}, "",
                               {"PATH=/usr/bin:/bin"}, Output::terminal);
  run.file_size_limit = 1;
  const Captured fixed = run_program(ZORVI_CHECK_BINARY, run, work);
  EXPECT_EQ(work.contents(), tree);
  EXPECT_NE(fixed.out.find("docs/doc.zv: error: cannot write the fixes: File too large\n"),
            std::string::npos)
      << fixed.out;
  EXPECT_EQ(fixed.status, 2);
}

std::string test_name(const ::testing::TestParamInfo<TableCase>& info) {
  std::string name;
  for (const char c : info.param.name) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, FixTable, ::testing::ValuesIn(fixable_documents()), test_name);
// Until the table gives fixes, there is nothing to instantiate.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FixTable);

}  // namespace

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

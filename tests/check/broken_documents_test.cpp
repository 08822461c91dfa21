// zorvi-check against the shared table of broken documents: for every case, the text report's
// error and note lines, the JSON document (exactly the table's diagnostics), the SARIF results
// and their fixes, standard input, and the exit status. Where the table gives no code or fixes
// for a diagnostic, the reports' own are checked for their form only.
#include "broken_documents.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "support/lines.hpp"

namespace {

using nlohmann::json;
using zorvi_check_testing::Captured;
using zorvi_check_testing::run_program;
using zorvi_check_testing::ScratchDirectory;

using TableCase = zorvi::testing::BrokenDocument;

// Writes the source as doc.zv in a new scratch directory and runs the program there. The file is
// written even when the arguments name `-`, where `input` is what gets checked. `work` is a local,
// so it lives until run_program has returned.
Captured check(const TableCase& test, std::vector<std::string> arguments, std::string input = "") {
  ScratchDirectory work;
  work.populate({{"doc.zv", zorvi::testing::file(test.source)}});
  return run_program(ZORVI_CHECK_BINARY, {std::move(arguments), std::move(input)}, work);
}

// Status 1 stands for one or more diagnostics, however many, and 0 for a document that passes.
int expected_status(const TableCase& test) { return test.diagnostics.empty() ? 0 : 1; }

// Takes line and column as the table gives them. Fixes are placed by byte offset, so the text test
// finds their line and column with support::LineStarts instead.
std::string location(const json& at) {
  return "doc.zv:" + std::to_string(at.at("line").get<int>()) + ":" +
         std::to_string(at.at("column").get<int>());
}

// The empty check comes first because front() and back() need a character. `unclosed-bold` passes;
// `-bold`, `bold-` and `Bold` do not.
bool is_kebab_case(const std::string& code) {
  return !code.empty() && code.front() != '-' && code.back() != '-' &&
         code.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == std::string::npos;
}

// The table's diagnostics, completed with the code and fixes that the report gives where the
// table has none, once the report's are seen to have the right form.
json expected_diagnostics(const json& table, const json& reported) {
  json expected = table;
  // Stopping at the shorter list keeps the indexing in range when the counts differ; entries past
  // it stay as the table has them.
  for (std::size_t index = 0; index < expected.size() && index < reported.size(); ++index) {
    for (const char* key : {"code", "fixes"}) {
      // What the table does give is kept, so the caller compares it strictly with the report.
      if (expected[index].contains(key)) continue;
      // A key missing from the report becomes null, which is neither a string nor an array and so
      // fails the form check.
      const json& value = reported[index].value(key, json());
      const bool well_formed = key == std::string("code")
                                   ? value.is_string() && is_kebab_case(value.get<std::string>())
                                   : value.is_array();
      // ASSERT_TRUE needs a function that returns void, so this one records the failure and goes
      // on; the malformed value is still copied.
      EXPECT_TRUE(well_formed) << key << ": " << value;
      expected[index][key] = value;
    }
  }
  return expected;
}

class BrokenDocuments : public ::testing::TestWithParam<TableCase> {};

// Every error line and note line, in order; the source lines and carets between them are
// checked exactly by the text cases of check_test.cpp.
TEST_P(BrokenDocuments, TextReportNamesEveryError) {
  const TableCase& test = GetParam();
  // The JSON report comes from a run of its own, so codes and fixes that the table lacks are taken
  // from there and must turn up again in the text report.
  const json diagnostics = expected_diagnostics(
      test.diagnostics, json::parse(check(test, {"--format=json", "doc.zv"}).out)
                            .at("files")
                            .at(0)
                            .at("diagnostics"));
  const support::LineStarts line_starts(test.source);
  std::string expected;
  for (const json& diagnostic : diagnostics) {
    expected += location(diagnostic) + ": error: " + diagnostic.at("message").get<std::string>() +
                " [" + diagnostic.at("code").get<std::string>() + "]\n";
    if (diagnostic.contains("hint")) {
      // The hint belongs to the opening marker when the diagnostic has one, otherwise to the error
      // itself; both objects hold `line` and `column`, so location() takes either.
      expected += location(diagnostic.value("opening", diagnostic)) +
                  ": note: " + diagnostic.at("hint").get<std::string>() + "\n";
    }
    // The expected order is the error, its hint, then its fixes in the order of the list.
    for (const json& fix : diagnostic.at("fixes")) {
      const support::LineColumn at = line_starts.at(fix.at("offset").get<std::size_t>());
      expected += "doc.zv:" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                  ": note: " + fix.at("description").get<std::string>() +
                  (fix.at("preferred").get<bool>() ? " (preferred)" : "") + "\n";
    }
  }
  const Captured run = check(test, {"doc.zv"});
  std::istringstream lines(run.out);
  std::string headlines;
  for (std::string line; std::getline(lines, line);) {
    // Keeping the headlines in the order printed means that one missing, added or moved makes the
    // two strings differ.
    if (line.rfind("doc.zv:", 0) == 0) headlines += line + "\n";
  }
  EXPECT_EQ(headlines, expected);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, expected_status(test));
}

TEST_P(BrokenDocuments, JsonHoldsTheTablesDiagnostics) {
  const TableCase& test = GetParam();
  // The same source is checked twice: as doc.zv with `--format=json`, then on standard input with
  // the option and its value as separate arguments. Only the path in the report may differ.
  for (const auto& [arguments, path] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--format=json", "doc.zv"}, "doc.zv"}, {{"--format", "json", "-"}, "<stdin>"}}) {
    const Captured run = check(test, arguments, test.source);
    const json report = json::parse(run.out);
    // A report without `diagnostics` counts as an empty list here, so the comparison below fails
    // and shows the report instead of at() throwing.
    const json diagnostics = expected_diagnostics(
        test.diagnostics, report.at("files").at(0).value("diagnostics", json::array()));
    // The extra braces inside `files` make a list of one object. Comparing whole documents also
    // rules out further fields, such as `truncated` or `error`.
    const json expected = {{"files", {{{"path", path}, {"diagnostics", diagnostics}}}}};
    EXPECT_EQ(report, expected) << path;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, expected_status(test));
  }
}

TEST_P(BrokenDocuments, SarifResultsPointAtEveryError) {
  const TableCase& test = GetParam();
  const json diagnostics = expected_diagnostics(
      test.diagnostics, json::parse(check(test, {"--format=json", "doc.zv"}).out)
                            .at("files")
                            .at(0)
                            .at("diagnostics"));
  const Captured run = check(test, {"--format=sarif", "doc.zv"});
  const json log = json::parse(run.out);
  ASSERT_EQ(log.at("version"), "2.1.0");
  const json& sarif_run = log.at("runs").at(0);
  EXPECT_EQ(sarif_run.at("columnKind"), "unicodeCodePoints");
  const json& results = sarif_run.at("results");
  // The loop uses one index for both lists, so unequal counts must end the test here.
  ASSERT_EQ(results.size(), test.diagnostics.size());
  for (std::size_t index = 0; index < results.size(); ++index) {
    const json& result = results[index];
    const json& diagnostic = diagnostics[index];
    EXPECT_EQ(result.at("ruleId"), diagnostic.at("code"));
    // `ruleIndex` is a position in the driver's rules, and has to lead to the rule that `ruleId`
    // names.
    EXPECT_EQ(sarif_run.at("tool")
                  .at("driver")
                  .at("rules")
                  .at(result.at("ruleIndex").get<int>())
                  .at("id"),
              diagnostic.at("code"));
    EXPECT_EQ(result.at("level"), "error");
    EXPECT_EQ(result.at("message").at("text"), diagnostic.at("message"));
    const json& location = result.at("locations").at(0).at("physicalLocation");
    EXPECT_EQ(location.at("artifactLocation").at("uri"), "doc.zv");
    const json& region = location.at("region");
    EXPECT_EQ(region.at("startLine"), diagnostic.at("line"));
    EXPECT_EQ(region.at("startColumn"), diagnostic.at("column"));
    // An error region has to end on the line it starts on; its length is checked in bytes below.
    EXPECT_EQ(region.at("endLine"), diagnostic.at("line"));
    EXPECT_EQ(region.at("byteOffset"), diagnostic.at("offset"));
    // end_offset is exclusive: an error from 2 to 3 is 1 byte long, and equal offsets give 0.
    EXPECT_EQ(region.at("byteLength").get<int>(),
              diagnostic.at("end_offset").get<int>() - diagnostic.at("offset").get<int>());
    if (diagnostic.contains("hint")) {
      const json& related = result.at("relatedLocations").at(0);
      EXPECT_EQ(related.at("message").at("text"), diagnostic.at("hint"));
      // As in the text report, the hint sits at the opening marker if there is one, else at the
      // error.
      const json at = diagnostic.value("opening", diagnostic);
      EXPECT_EQ(related.at("physicalLocation").at("region").at("startLine"), at.at("line"));
      EXPECT_EQ(related.at("physicalLocation").at("region").at("startColumn"), at.at("column"));
      if (diagnostic.contains("opening")) {  // the marker's first character
        // endColumn is exclusive, so a marker at column 3 gives 4.
        EXPECT_EQ(related.at("physicalLocation").at("region").at("endColumn"),
                  at.at("column").get<int>() + 1);
      }
    } else {
      // Without a hint the key must be absent altogether; an empty list would fail too.
      EXPECT_FALSE(result.contains("relatedLocations"));
    }
    // A result may leave `fixes` out; that counts as an empty list and matches a diagnostic with
    // none.
    const json fixes = result.value("fixes", json::array());
    ASSERT_EQ(fixes.size(), diagnostic.at("fixes").size());
    for (std::size_t at = 0; at < fixes.size(); ++at) {
      const json& fix = diagnostic.at("fixes")[at];
      const json& change = fixes[at].at("artifactChanges").at(0);
      EXPECT_EQ(fixes[at].at("description").at("text"), fix.at("description"));
      EXPECT_EQ(change.at("artifactLocation").at("uri"), "doc.zv");
      const json& replacement = change.at("replacements").at(0);
      EXPECT_EQ(replacement.at("deletedRegion").at("byteOffset"), fix.at("offset"));
      // An insertion has equal offsets, so its deleted region has length 0 and only marks the
      // place.
      EXPECT_EQ(replacement.at("deletedRegion").at("byteLength").get<int>(),
                fix.at("end_offset").get<int>() - fix.at("offset").get<int>());
      EXPECT_EQ(replacement.at("insertedContent").at("text"), fix.at("replacement"));
    }
  }
  EXPECT_EQ(run.status, expected_status(test));
}

// GoogleTest takes only letters, digits and underscores in these names and needs them unique. `a-b
// c` becomes `a_b_c`, so table names that differ only in punctuation would collide. The cast
// matters because isalnum is undefined for a negative char.
std::string test_name(const ::testing::TestParamInfo<TableCase>& info) {
  std::string name;
  for (const char c : info.param.name)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The table is read while GoogleTest sets up the tests, before a test body runs, so an exception
// for an unreadable table comes up outside the cases.
INSTANTIATE_TEST_SUITE_P(Table, BrokenDocuments,
                         ::testing::ValuesIn(zorvi::testing::broken_documents()), test_name);

}  // namespace

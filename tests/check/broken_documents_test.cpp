// zorvi-check against the shared table of broken documents: for every case, the text report's
// error and note lines, the JSON document (exactly the table's diagnostics), the SARIF results,
// standard input, and the exit status.
#include "broken_documents.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

using nlohmann::json;
using zorvi_check_testing::Captured;
using zorvi_check_testing::run_program;
using zorvi_check_testing::ScratchDirectory;

using TableCase = zorvi::testing::BrokenDocument;

Captured check(const TableCase& test, std::vector<std::string> arguments, std::string input = "") {
  ScratchDirectory work;
  work.populate({{"doc.zv", zorvi::testing::file(test.source)}});
  return run_program(ZORVI_CHECK_BINARY, {std::move(arguments), std::move(input)}, work);
}

int expected_status(const TableCase& test) { return test.diagnostics.empty() ? 0 : 1; }

std::string location(const json& at) {
  return "doc.zv:" + std::to_string(at.at("line").get<int>()) + ":" +
         std::to_string(at.at("column").get<int>());
}

class BrokenDocuments : public ::testing::TestWithParam<TableCase> {};

// Every error line and note line, in order; the source lines and carets between them are
// checked exactly by the text cases of check_test.cpp.
TEST_P(BrokenDocuments, TextReportNamesEveryError) {
  const TableCase& test = GetParam();
  std::string expected;
  for (const json& diagnostic : test.diagnostics) {
    expected +=
        location(diagnostic) + ": error: " + diagnostic.at("message").get<std::string>() + "\n";
    if (diagnostic.contains("hint")) {
      expected += location(diagnostic.value("opening", diagnostic)) +
                  ": note: " + diagnostic.at("hint").get<std::string>() + "\n";
    }
  }
  const Captured run = check(test, {"doc.zv"});
  std::istringstream lines(run.out);
  std::string headlines;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("doc.zv:", 0) == 0) headlines += line + "\n";
  }
  EXPECT_EQ(headlines, expected);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, expected_status(test));
}

TEST_P(BrokenDocuments, JsonHoldsTheTablesDiagnostics) {
  const TableCase& test = GetParam();
  for (const auto& [arguments, path] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--format=json", "doc.zv"}, "doc.zv"}, {{"--format", "json", "-"}, "<stdin>"}}) {
    const Captured run = check(test, arguments, test.source);
    // The report does not carry the library's codes and fixes yet.
    json diagnostics = test.diagnostics;
    for (json& diagnostic : diagnostics) {
      diagnostic.erase("code");
      diagnostic.erase("fixes");
    }
    const json expected = {{"files", {{{"path", path}, {"diagnostics", diagnostics}}}}};
    EXPECT_EQ(json::parse(run.out), expected) << path;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, expected_status(test));
  }
}

TEST_P(BrokenDocuments, SarifResultsPointAtEveryError) {
  const TableCase& test = GetParam();
  const Captured run = check(test, {"--format=sarif", "doc.zv"});
  const json log = json::parse(run.out);
  ASSERT_EQ(log.at("version"), "2.1.0");
  const json& sarif_run = log.at("runs").at(0);
  EXPECT_EQ(sarif_run.at("columnKind"), "unicodeCodePoints");
  const json& results = sarif_run.at("results");
  ASSERT_EQ(results.size(), test.diagnostics.size());
  for (std::size_t index = 0; index < results.size(); ++index) {
    const json& result = results[index];
    const json& diagnostic = test.diagnostics[index];
    EXPECT_EQ(result.at("ruleId"), diagnostic.at("kind"));
    EXPECT_EQ(result.at("level"), "error");
    EXPECT_EQ(result.at("message").at("text"), diagnostic.at("message"));
    const json& location = result.at("locations").at(0).at("physicalLocation");
    EXPECT_EQ(location.at("artifactLocation").at("uri"), "doc.zv");
    const json& region = location.at("region");
    EXPECT_EQ(region.at("startLine"), diagnostic.at("line"));
    EXPECT_EQ(region.at("startColumn"), diagnostic.at("column"));
    EXPECT_EQ(region.at("endLine"), diagnostic.at("line"));
    EXPECT_EQ(region.at("byteOffset"), diagnostic.at("offset"));
    EXPECT_EQ(region.at("byteLength").get<int>(),
              diagnostic.at("end_offset").get<int>() - diagnostic.at("offset").get<int>());
    if (diagnostic.contains("hint")) {
      const json& related = result.at("relatedLocations").at(0);
      EXPECT_EQ(related.at("message").at("text"), diagnostic.at("hint"));
      const json at = diagnostic.value("opening", diagnostic);
      EXPECT_EQ(related.at("physicalLocation").at("region").at("startLine"), at.at("line"));
      EXPECT_EQ(related.at("physicalLocation").at("region").at("startColumn"), at.at("column"));
      if (diagnostic.contains("opening")) {  // the marker's first character
        EXPECT_EQ(related.at("physicalLocation").at("region").at("endColumn"),
                  at.at("column").get<int>() + 1);
      }
    } else {
      EXPECT_FALSE(result.contains("relatedLocations"));
    }
  }
  EXPECT_EQ(run.status, expected_status(test));
}

std::string test_name(const ::testing::TestParamInfo<TableCase>& info) {
  std::string name;
  for (const char c : info.param.name)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenDocuments,
                         ::testing::ValuesIn(zorvi::testing::broken_documents()), test_name);

}  // namespace

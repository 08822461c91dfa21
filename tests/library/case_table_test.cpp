// The shared table of broken documents through both APIs: zorvi_compile gives the first
// diagnostic of each case, zorvi_check with 20 errors gives them all, in order, each with its
// code and fixes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "broken_documents.hpp"
#include "zorvi/zorvi.h"
#include "zorvi/zorvi.hpp"

namespace {

using nlohmann::json;

using Case = zorvi::testing::BrokenDocument;

// These are the spellings the table uses for "kind". A kind without a case here, such as
// ZORVI_ERROR_WRITE, comes out as "other".
const char* kind_name(zorvi_error_kind kind) {
  switch (kind) {
    case ZORVI_ERROR_SYNTAX:
      return "syntax";
    case ZORVI_ERROR_EMPTY_SOURCE:
      return "empty_source";
    case ZORVI_ERROR_NO_STATEMENT:
      return "no_statement";
    case ZORVI_ERROR_INVALID_UTF8:
      return "invalid_utf8";
    default:
      return "other";
  }
}

// The table's form of a diagnostic from the C API.
json from_c(const zorvi_diagnostic& d) {
  json out = {{"kind", kind_name(d.kind)},   {"message", d.message},
              {"line", d.position.line},     {"column", d.position.column},
              {"offset", d.position.offset}, {"end_offset", d.end_offset}};
  // JSON objects are equal only when they have the same keys, so a missing hint or opening is left
  // out and not written as null.
  if (d.hint) out["hint"] = d.hint;
  if (d.has_opening) {
    out["opening"] = {
        {"line", d.opening.line}, {"column", d.opening.column}, {"offset", d.opening.offset}};
  }
  out["code"] = d.code;
  // Set even when there are no fixes: the table must then hold an empty array, not lack the key.
  out["fixes"] = json::array();
  for (std::size_t i = 0; i < d.fix_count; ++i) {
    const zorvi_fix& fix = d.fixes[i];
    // The replacement is built from its pointer and length, so a wrong length shows up as a wrong
    // string. preferred becomes a JSON boolean because true and 1 are not equal in JSON.
    out["fixes"].push_back({{"offset", fix.offset},
                            {"end_offset", fix.end_offset},
                            {"replacement", std::string(fix.replacement, fix.replacement_length)},
                            {"description", fix.description},
                            {"preferred", fix.preferred != 0}});
  }
  return out;
}

// Rebuilds the C struct from the C++ diagnostic and hands it to from_c, so both APIs are compared
// in one form. The struct only borrows: its pointers lead into d and the local fixes vector, which
// both outlive the call, and the JSON holds copies. The cast of kind relies on both enums using
// the same values.
json from_cpp(const zorvi::Diagnostic& d) {
  zorvi_diagnostic raw{};
  raw.kind = static_cast<zorvi_error_kind>(d.kind);
  raw.message = d.message.c_str();
  raw.position = {d.position.line, d.position.column, d.position.offset};
  raw.end_offset = d.end_offset;
  raw.hint = d.hint ? d.hint->c_str() : nullptr;
  raw.has_opening = d.opening.has_value();
  if (d.opening) raw.opening = {d.opening->line, d.opening->column, d.opening->offset};
  raw.code = d.code.c_str();
  std::vector<zorvi_fix> fixes;
  for (const zorvi::Fix& fix : d.fixes) {
    fixes.push_back({fix.offset, fix.end_offset, fix.replacement.c_str(), fix.replacement.size(),
                     fix.description.c_str(), fix.preferred ? 1 : 0});
  }
  // Taken after the loop, since push_back may move the elements and leave an earlier pointer
  // dangling.
  raw.fixes = fixes.data();
  raw.fix_count = fixes.size();
  return from_c(raw);
}

// Each TEST_P on this fixture runs once for each table entry, which GetParam returns.
class CaseTable : public ::testing::TestWithParam<Case> {};

TEST_P(CaseTable, CompileGivesTheFirstDiagnosticThroughTheCApi) {
  const Case& c = GetParam();
  // This compiles with ZORVI_OPT_UNSAFE while the tests below use the default options. All compare
  // with the same table, so its diagnostics must not depend on that option.
  zorvi_result* result = zorvi_compile(c.source.data(), c.source.size(), ZORVI_OPT_UNSAFE);
  ASSERT_NE(result, nullptr);
  if (c.diagnostics.empty()) {
    EXPECT_TRUE(zorvi_result_ok(result));
  } else {
    // Stops the test here on failure, because a successful result has no diagnostic to dereference
    // below.
    ASSERT_FALSE(zorvi_result_ok(result));
    const json& first = c.diagnostics.front();
    EXPECT_EQ(from_c(*zorvi_result_diagnostic(result)), first);
    // The std::string on the right makes this compare the text and not two pointers.
    EXPECT_EQ(zorvi_result_message(result), first.at("message").get<std::string>());
    EXPECT_EQ(zorvi_result_line(result), first.at("line").get<std::size_t>());
    EXPECT_EQ(zorvi_result_column(result), first.at("column").get<std::size_t>());
    EXPECT_EQ(zorvi_result_offset(result), first.at("offset").get<std::size_t>());
    EXPECT_EQ(zorvi_result_html(result, nullptr), nullptr);
  }
  zorvi_result_free(result);
}

TEST_P(CaseTable, CheckGivesEveryDiagnosticThroughTheCApi) {
  const Case& c = GetParam();
  zorvi_diagnostics* list = zorvi_check(c.source.data(), c.source.size(), ZORVI_OPT_DEFAULT, 20);
  ASSERT_NE(list, nullptr);
  json got = json::array();
  for (std::size_t i = 0; i < zorvi_diagnostics_count(list); ++i) {
    got.push_back(from_c(*zorvi_diagnostics_at(list, i)));
  }
  EXPECT_EQ(got, c.diagnostics);
  // An index equal to the count is one past the end and must give null.
  EXPECT_EQ(zorvi_diagnostics_at(list, zorvi_diagnostics_count(list)), nullptr);
  // The table must list all errors of a case, so no case may have more than the 20 asked for
  // above.
  EXPECT_FALSE(zorvi_diagnostics_truncated(list));
  zorvi_diagnostics_free(list);
}

TEST_P(CaseTable, BothGiveTheSameThroughTheCppApi) {
  const Case& c = GetParam();
  const zorvi::Compiled compiled = zorvi::compile(c.source);
  EXPECT_EQ(compiled.ok(), c.diagnostics.empty());
  if (!compiled) {
    EXPECT_EQ(from_cpp(compiled.diagnostic()), c.diagnostics.front());
  }
  json got = json::array();
  // No limit is passed: the default is also 20, so the list must match the one from the C call.
  for (const zorvi::Diagnostic& d : zorvi::check(c.source)) got.push_back(from_cpp(d));
  EXPECT_EQ(got, c.diagnostics);
}

// Each code of zorvi(5) is shown by at least one case, and no case shows another code.
TEST(CaseTableCodes, EveryCodeHasACase) {
  // The sets must be equal, so a missing code and an extra one both fail. A new code needs an
  // entry here and a case in the table.
  const std::set<std::string> codes = {"stray-character", "misplaced-comment", "misplaced-heading",
                                       "unclosed-bold",   "unclosed-italic",   "empty-code",
                                       "unclosed-code",   "incomplete-image",  "incomplete-link",
                                       "invalid-utf8",    "empty-source",      "no-statement"};
  std::set<std::string> shown;
  for (const Case& c : zorvi::testing::broken_documents()) {
    for (const json& d : c.diagnostics) shown.insert(d.at("code").get<std::string>());
  }
  EXPECT_EQ(shown, codes);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// "a-b" and "a b" would both become "a_b", so case names must still differ after the replacement.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char c : info.param.name) {
    // The cast matters for bytes above 0x7F: a negative char passed to isalnum is undefined
    // behaviour.
    name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(BrokenDocuments, CaseTable,
                         ::testing::ValuesIn(zorvi::testing::broken_documents()), case_name);

}  // namespace

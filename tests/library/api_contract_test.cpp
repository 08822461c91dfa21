// Contracts of the C API at its edges: empty and NULL texts, NUL bytes, invalid UTF-8, the
// error limit of zorvi_check, freeing NULL, and the version.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "zorvi/zorvi.h"
#include "zorvi/zorvi.hpp"

namespace {

TEST(Contract, EmptyAndNullTextsAreTheEmptySource) {
  for (const char* text : {static_cast<const char*>(nullptr), "ignored"}) {
    zorvi_result* result = zorvi_compile(text, 0, ZORVI_OPT_DEFAULT);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(zorvi_result_ok(result));
    EXPECT_STREQ(zorvi_result_message(result), "The supplied string cannot be empty.");
    EXPECT_EQ(zorvi_result_diagnostic(result)->kind, ZORVI_ERROR_EMPTY_SOURCE);
    EXPECT_EQ(zorvi_result_line(result), 1u);
    EXPECT_EQ(zorvi_result_column(result), 1u);
    EXPECT_EQ(zorvi_result_offset(result), 0u);
    zorvi_result_free(result);

    zorvi_diagnostics* list = zorvi_check(text, 0, ZORVI_OPT_DEFAULT, 0);
    ASSERT_EQ(zorvi_diagnostics_count(list), 1u);
    EXPECT_EQ(zorvi_diagnostics_at(list, 0)->kind, ZORVI_ERROR_EMPTY_SOURCE);
    zorvi_diagnostics_free(list);
  }
}

TEST(Contract, NulBytesAreText) {
  const std::string source("a\0b\n", 4);
  zorvi_result* result = zorvi_compile(source.data(), source.size(), ZORVI_OPT_UNSAFE);
  ASSERT_TRUE(zorvi_result_ok(result));
  size_t length = 0;
  const char* html = zorvi_result_html(result, &length);
  EXPECT_EQ(std::string(html, length), std::string("<p>a\0b</p>", 10));
  EXPECT_EQ(html[length], '\0');
  EXPECT_EQ(zorvi_result_message(result), nullptr);
  EXPECT_EQ(zorvi_result_diagnostic(result), nullptr);
  EXPECT_EQ(zorvi_result_line(result), 0u);
  zorvi_result_free(result);
}

TEST(Contract, InvalidUtf8IsPlacedAtItsFirstBadByte) {
  // An overlong form, a surrogate, a sequence cut short by the end, and a stray continuation.
  struct Bad {
    std::string source;
    std::size_t offset, line, column;
  };
  for (const Bad& bad : {Bad{"ab\xc0\xaf", 2, 1, 3}, Bad{"\xc3\xa9\n\xed\xa0\x80", 3, 2, 1},
                         Bad{"x\r\ny\xe2\x82", 4, 2, 2}, Bad{"\xf0\x9f\x98\x80\x80", 4, 1, 2}}) {
    const zorvi::Compiled compiled = zorvi::compile(bad.source);
    ASSERT_FALSE(compiled.ok());
    const zorvi::Diagnostic d = compiled.diagnostic();
    EXPECT_EQ(d.kind, zorvi::ErrorKind::invalid_utf8);
    EXPECT_EQ(d.message, "stream did not contain valid UTF-8");
    EXPECT_EQ(d.position, (zorvi::Position{bad.line, bad.column, bad.offset}));
    EXPECT_EQ(d.end_offset, bad.offset + 1);
  }
  // The caller may vouch for the text instead; valid text then compiles as before.
  zorvi::Options vouched;
  vouched.valid_utf8 = true;
  EXPECT_EQ(zorvi::compile("\xc3\xa9", vouched).html(), "<p>\xc3\xa9</p>");
}

TEST(Contract, CheckStopsAtTheLimitAndSaysSo) {
  const std::string source = "]\n]\n]\n";
  struct Limit {
    std::size_t max_errors, count;
    bool truncated;
  };
  for (const Limit& limit : {Limit{0, 3, false}, Limit{2, 2, true}, Limit{3, 3, false}}) {
    zorvi_diagnostics* list =
        zorvi_check(source.data(), source.size(), ZORVI_OPT_DEFAULT, limit.max_errors);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(zorvi_diagnostics_count(list), limit.count) << limit.max_errors;
    EXPECT_EQ(zorvi_diagnostics_truncated(list) != 0, limit.truncated) << limit.max_errors;
    zorvi_diagnostics_free(list);
  }
}

TEST(Contract, AGoodDocumentHasNoDiagnostic) {
  EXPECT_TRUE(zorvi::check("<3 Title\nText _bold_\n").empty());
  const zorvi::Compiled compiled = zorvi::compile("<3 Title\n");
  EXPECT_TRUE(compiled.ok());
  EXPECT_EQ(compiled.html(), "<h1> Title</h1>");
}

// The shared table of hostile documents: safe output is the library's default.
TEST(Contract, SafeOutputIsTheDefault) {
  std::ifstream file(ZORVI_CASES_DIR "/safe_documents.json");
  const nlohmann::json table = nlohmann::json::parse(file);
  ASSERT_FALSE(table.at("cases").empty());
  for (const nlohmann::json& entry : table.at("cases")) {
    const std::string source = entry.at("source").get<std::string>();
    const zorvi::Compiled compiled = zorvi::compile(source);
    ASSERT_TRUE(compiled.ok()) << entry.at("name");
    EXPECT_EQ(compiled.html(), entry.at("html").get<std::string>()) << entry.at("name");
  }
}

// No state is shared between calls: threads compiling and checking different documents at once
// get what each gets alone.
TEST(Contract, CallsOnDifferentInputsRunAtOnce) {
  const std::vector<std::string> sources = {"<3 A _b_\n", "x *y\nz ]\n", "~ >(%[a][b][c])<\n",
                                            "a\r\n<b"};
  std::vector<std::vector<zorvi::Diagnostic>> alone;
  std::vector<std::string> alone_html;
  for (const std::string& source : sources) {
    alone.push_back(zorvi::check(source));
    alone_html.emplace_back(zorvi::compile(source).html());
  }
  std::vector<int> mismatches(sources.size(), 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < sources.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 500; ++round) {
        const auto checked = zorvi::check(sources[t]);
        bool same = checked.size() == alone[t].size() &&
                    std::string(zorvi::compile(sources[t]).html()) == alone_html[t];
        for (std::size_t i = 0; same && i < checked.size(); ++i) {
          same = checked[i].position == alone[t][i].position &&
                 checked[i].message == alone[t][i].message && checked[i].hint == alone[t][i].hint;
        }
        if (!same) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(sources.size(), 0));
}

TEST(Contract, FreeingNullIsAllowed) {
  zorvi_result_free(nullptr);
  zorvi_diagnostics_free(nullptr);
}

TEST(Contract, Version) {
  EXPECT_STREQ(zorvi_version(), "0.3.0");
  EXPECT_EQ(zorvi::version(), ZORVI_VERSION_STRING);
}

}  // namespace

// Contracts of the C and C++ API at their edges: empty and NULL texts, NUL bytes, invalid UTF-8,
// the error limit and its default, unknown option bits, a success's diagnostic, a walk visitor
// that returns bool, freeing NULL, and the version.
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

TEST(Contract, TheCppCheckSaysWhenItStoppedAtTheLimit) {
  std::string source;
  for (int line = 0; line < 25; ++line) source += "]\n";
  const zorvi::CheckResult limited = zorvi::check_result(source);
  EXPECT_EQ(limited.diagnostics.size(), ZORVI_DEFAULT_MAX_ERRORS);
  EXPECT_TRUE(limited.truncated);
  EXPECT_EQ(zorvi::check(source).size(), 20u);  // the one default of every face
  const zorvi::CheckResult all = zorvi::check_result(source, 0);
  EXPECT_EQ(all.diagnostics.size(), 25u);
  EXPECT_FALSE(all.truncated);
  const zorvi::CheckResult exact = zorvi::check_result(source, 25);
  EXPECT_EQ(exact.diagnostics.size(), 25u);
  EXPECT_FALSE(exact.truncated);
}

// Bits that name no option are ignored: every call gives what the named bits alone give.
TEST(Contract, UnknownOptionBitsAreIgnored) {
  const unsigned unknown = ~(ZORVI_OPT_UNSAFE | ZORVI_OPT_RECOVER | ZORVI_OPT_VALID_UTF8);
  for (const std::string source : {"<3 A >(%[a][b][javascript:x])<\n", "x *y\nz ]\n"}) {
    for (const unsigned named : {ZORVI_OPT_DEFAULT, ZORVI_OPT_UNSAFE}) {
      zorvi_result* plain = zorvi_compile(source.data(), source.size(), named);
      zorvi_result* extra = zorvi_compile(source.data(), source.size(), named | unknown);
      EXPECT_EQ(zorvi_result_ok(plain), zorvi_result_ok(extra));
      const char* plain_html = zorvi_result_html(plain, nullptr);
      const char* extra_html = zorvi_result_html(extra, nullptr);
      EXPECT_EQ(std::string(plain_html ? plain_html : "-"), extra_html ? extra_html : "-");
      zorvi_result_free(plain);
      zorvi_result_free(extra);
      zorvi_diagnostics* list = zorvi_check(source.data(), source.size(), named | unknown, 0);
      EXPECT_EQ(zorvi_diagnostics_count(list), zorvi::check(source, 0).size());
      zorvi_diagnostics_free(list);
    }
  }
}

TEST(Contract, ASuccessHasAnEmptyDiagnostic) {
  const zorvi::Compiled compiled = zorvi::compile("fine\n");
  ASSERT_TRUE(compiled.ok());
  const zorvi::Diagnostic d = compiled.diagnostic();
  EXPECT_EQ(d.message, "");
  EXPECT_EQ(d.code, "");
  EXPECT_FALSE(d.hint);
  EXPECT_TRUE(d.fixes.empty());
}

// A visitor returning bool goes on with true; one returning int is refused when it is compiled
// (tests/library/CMakeLists.txt checks that), since 0 means "go on" to C but "stop" to C++.
TEST(Contract, AWalkVisitorReturningTrueVisitsEveryNode) {
  struct Counting {
    int entered = 0;
    bool enter(const zorvi::Node&) {
      ++entered;
      return true;
    }
  } visitor;
  const zorvi::Walked walked = zorvi::walk("<3 A _b_\n~ c\n", visitor);
  EXPECT_TRUE(walked.ok());
  EXPECT_EQ(visitor.entered, 7);  // heading, text, bold, text, list, item, text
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

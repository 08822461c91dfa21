// zorvi_render and its C++ wrapper: the pieces written join to zorvi_compile's HTML, a failing
// document writes nothing, and a callback that stops the output gives ZORVI_ERROR_WRITE with
// the value it stopped with.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "zorvi/zorvi.h"
#include "zorvi/zorvi.hpp"

namespace {

// Runs the same large document through zorvi_render and zorvi::render and checks what reaches the
// callback. Collected is the state shared between a test and collect: the test sets when and with
// what value to stop, collect appends each piece, and the test reads the pieces back once the call
// has returned. compiled_html gives the expected output from zorvi_compile under the same options,
// and large_document makes a source long enough that a stop falls in the middle of the output.
struct Collected {
  std::vector<std::string> pieces;
  int stop_after = -1;  // stop once this many pieces were taken; -1 never
  int stop_value = 1;   // what the callback returns to stop
};

// The piece is stored before the stop test, so the piece that triggers the stop is counted too:
// with stop_after 2, the second call stores its bytes and then returns stop_value. The size is at
// least 1 by then, so the default -1 never matches.
int collect(const char* bytes, size_t length, void* userdata) {
  auto* collected = static_cast<Collected*>(userdata);
  collected->pieces.emplace_back(bytes, length);
  return static_cast<int>(collected->pieces.size()) == collected->stop_after ? collected->stop_value
                                                                             : 0;
}

// The HTML is copied into a string before the result is freed, and a null pointer becomes an empty
// string.
std::string compiled_html(const std::string& source, unsigned options) {
  zorvi_result* result = zorvi_compile(source.data(), source.size(), options);
  size_t length = 0;
  const char* html = zorvi_result_html(result, &length);
  std::string out = html ? std::string(html, length) : std::string();
  zorvi_result_free(result);
  return out;
}

// About a megabyte of every construct, so the output takes many pieces.
std::string large_document() {
  std::string source;
  // The size is tested before each append, so the source ends just past 1048576 bytes and always
  // on a whole line; text added after it starts a new line.
  while (source.size() < (1u << 20)) {
    source += "<3 Part _one_\n# note\nSome *it* and <code> with >(%[a][b][c])<.\n~ x\n~ y\n";
    source += ">($[cat][cat.png])<\n";
  }
  return source;
}

TEST(Render, PiecesJoinToTheCompiledHtml) {
  const std::string source = large_document();
  for (const unsigned options : {ZORVI_OPT_DEFAULT, ZORVI_OPT_UNSAFE}) {
    // A fresh collector for each option, or the second join would begin with the first option's
    // pieces.
    Collected collected;
    zorvi_result* result = zorvi_render(source.data(), source.size(), options, collect, &collected);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(zorvi_result_ok(result));
    zorvi_result_free(result);
    std::string joined;
    for (const std::string& piece : collected.pieces) joined += piece;
    EXPECT_EQ(joined, compiled_html(source, options));
    // Shows that the stops after one, two or three pieces in the tests below come before the
    // output's end.
    EXPECT_GT(collected.pieces.size(), 10u);
  }
}

TEST(Render, AFailingDocumentWritesNothing) {
  // The error sits after a megabyte of valid source, so a renderer that wrote while still parsing
  // would already have delivered pieces.
  const std::string source = large_document() + "a _b\n";
  Collected collected;
  zorvi_result* result =
      zorvi_render(source.data(), source.size(), ZORVI_OPT_UNSAFE, collect, &collected);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(zorvi_result_ok(result));
  EXPECT_STREQ(zorvi_result_message(result), "Expected an inline element.");
  // The bold span is still open at the final line break, the last byte of the source.
  EXPECT_EQ(zorvi_result_offset(result), source.size() - 1);
  EXPECT_TRUE(collected.pieces.empty());
  zorvi_result_free(result);
}

TEST(Render, AStoppingCallbackGivesAWriteError) {
  const std::string source = large_document();
  Collected collected;
  collected.stop_after = 2;
  zorvi_result* result =
      zorvi_render(source.data(), source.size(), ZORVI_OPT_UNSAFE, collect, &collected);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(zorvi_result_ok(result));
  EXPECT_EQ(zorvi_result_diagnostic(result)->kind, ZORVI_ERROR_WRITE);
  // Exactly two: the callback is not called again once it has returned non-zero.
  EXPECT_EQ(collected.pieces.size(), 2u);
  zorvi_result_free(result);
}

TEST(Render, TheResultKeepsTheValueTheCallbackStoppedWith) {
  const std::string source = large_document();
  // The negative value must come back unchanged too, unlike in zorvi_walk, which replaces a
  // negative stop value with ZORVI_WALK_STOPPED.
  for (const int value : {1, -1, 42}) {
    Collected collected;
    collected.stop_after = 1;
    collected.stop_value = value;
    zorvi_result* result =
        zorvi_render(source.data(), source.size(), ZORVI_OPT_DEFAULT, collect, &collected);
    EXPECT_EQ(zorvi_result_stop_value(result), value);
    EXPECT_EQ(collected.pieces.size(), 1u);
    zorvi_result_free(result);
  }
  // Every other result has none: a success, a failing document, and no result at all.
  Collected collected;
  zorvi_result* result =
      zorvi_render(source.data(), source.size(), ZORVI_OPT_DEFAULT, collect, &collected);
  EXPECT_TRUE(zorvi_result_ok(result));
  EXPECT_EQ(zorvi_result_stop_value(result), 0);
  zorvi_result_free(result);
  result = zorvi_render("a ]", 3, ZORVI_OPT_DEFAULT, collect, &collected);
  EXPECT_EQ(zorvi_result_stop_value(result), 0);
  zorvi_result_free(result);
  EXPECT_EQ(zorvi_result_stop_value(nullptr), 0);
}

TEST(Render, TheCppWrapperStreamsStopsAndReportsErrors) {
  const std::string source = large_document();
  std::string joined;
  std::size_t pieces = 0;
  // This callback returns nothing, which counts as going on; the next one returns a bool, where
  // false stops.
  const zorvi::Rendered whole = zorvi::render(source, [&](std::string_view piece) {
    joined += piece;
    ++pieces;
  });
  EXPECT_TRUE(whole.ok());
  EXPECT_GT(pieces, 1u);
  EXPECT_EQ(joined, compiled_html(source, ZORVI_OPT_DEFAULT));

  pieces = 0;
  const zorvi::Rendered stopped =
      zorvi::render(source, [&](std::string_view) { return ++pieces < 3; });
  EXPECT_TRUE(stopped.stopped);
  // The wrapper reports a stop through its own flag and leaves error empty, where the C result
  // fails with ZORVI_ERROR_WRITE.
  EXPECT_FALSE(stopped.error);
  EXPECT_EQ(pieces, 3u);

  pieces = 0;
  const zorvi::Rendered failed = zorvi::render("a _b\n", [&](std::string_view) { ++pieces; });
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->code, "unclosed-bold");
  EXPECT_FALSE(failed.stopped);
  EXPECT_EQ(pieces, 0u);

  pieces = 0;
  // The exception has to reach the caller of render with its type kept.
  EXPECT_THROW(zorvi::render(source,
                             [&](std::string_view) {
                               ++pieces;
                               throw std::runtime_error("disk full");
                             }),
               std::runtime_error);
  EXPECT_EQ(pieces, 1u);  // the first throw stopped the output
}

}  // namespace

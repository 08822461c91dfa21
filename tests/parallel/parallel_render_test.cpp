// render_in_parallel gives zorvi_compile's bytes exactly or declines, cut in every way and with
// any number of threads; it declines a source with an error and a cut that falls inside a
// statement, and stops when the callback asks.
#include "library/parallel_render.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorvi/zorvi.hpp"

namespace zorvi::library {
namespace {

struct Collected {
  std::string bytes;
  std::size_t calls = 0;
  std::size_t stop_after = 0;  // calls; 0 never stops
};

int collect(const char* bytes, std::size_t length, void* userdata) {
  auto* collected = static_cast<Collected*>(userdata);
  collected->bytes.append(bytes, length);
  ++collected->calls;
  return collected->stop_after != 0 && collected->calls == collected->stop_after ? 1 : 0;
}

// zorvi_compile's HTML, or nothing when the source has an error.
std::optional<std::string> compiled(std::string_view source, unsigned options) {
  const zorvi::Options chosen{(options & ZORVI_OPT_UNSAFE) != 0};
  const zorvi::Compiled result = zorvi::compile(source, chosen);
  if (!result.ok()) return std::nullopt;
  return std::string(result.html());
}

struct Rendering {
  ParallelRender outcome;
  std::string bytes;
};

Rendering render(std::string_view source, unsigned options, std::size_t piece_size,
                 unsigned threads) {
  Collected collected;
  const ParallelRender outcome =
      render_in_parallel(source, options, collect, &collected, ParallelLayout{piece_size, threads});
  return {outcome, collected.bytes};
}

// Paragraphs, headings, lists, comments, spans across list items and every line end, with blank
// lines between some statements and not others.
std::string mixed_document(int blocks) {
  std::string source;
  for (int block = 0; block < blocks; ++block) {
    source += "<3<3 Heading " + std::to_string(block) + " *with* _bold_\n";
    source += "Text with <code> and >(%[alt][a link][/docs/" + std::to_string(block) +
              ".html])< then >($[an image][img.png])< & \"quotes\"\n\n";
    source += "~ one item _*bold*~ nested item\r\n still bold_\n~ another\n\n";
    source += "# a comment\r\n\r\n\n";
    source += "é 日本語 🙂 _*x*_\n\n";
  }
  return source;
}

TEST(ParallelRender, GivesTheOnePassBytesForEveryCutAndThreadCount) {
  const std::string source = mixed_document(40);
  for (const unsigned options : {unsigned{ZORVI_OPT_UNSAFE}, unsigned{ZORVI_OPT_DEFAULT}}) {
    const auto expected = compiled(source, options);
    ASSERT_TRUE(expected);
    for (const std::size_t piece_size : {1u, 7u, 64u, 500u, 4096u}) {
      for (const unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE("piece " + std::to_string(piece_size) + ", threads " +
                     std::to_string(threads));
        const Rendering run = render(source, options, piece_size, threads);
        EXPECT_EQ(run.outcome, ParallelRender::Rendered);
        EXPECT_EQ(run.bytes, *expected);
      }
    }
  }
}

// Sources whose one-pass compile succeeds but whose cuts must not be trusted, and sources with
// errors: each is declined, or rendered exactly, never rendered wrong.
TEST(ParallelRender, DeclinesWhatItCannotProve) {
  struct Case {
    const char* name;
    std::string source;
    bool compiles;
    bool must_decline;
  };
  const std::vector<Case> cases = {
      // Two list items nested in bold close at the two line breaks: the bold goes on after them.
      {"blank line inside bold", "_~~ a\n\nb_\n\nafter\n\n", true, true},
      {"blank line inside italic", "start\n\n*~~x\n\ny*\n\nend\n", true, true},
      {"only line breaks", "\n\n\n\n\n\n\n\n", false, true},
      {"an error in a later piece", "fine\n\nfine\n\n]broken\n\nfine\n\n", false, true},
      {"an error in the first piece", "[\n\nfine\n\nfine\n\n", false, true},
      {"a list on both sides of a blank line", "~a\n\n~b\n\n~c\n", true, false},
      {"carriage returns before the blank line", "a\r\n\nb\r\r\n\n\nc", true, false},
      {"a comment ending in a carriage return", "# note\r\n\ntext\n\n", true, false},
      {"unclosed bold at the end", "a\n\nb\n\n_c", true, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto expected = compiled(test.source, ZORVI_OPT_UNSAFE);
    EXPECT_EQ(expected.has_value(), test.compiles);
    for (const unsigned threads : {1u, 3u}) {
      const Rendering run = render(test.source, ZORVI_OPT_UNSAFE, 1, threads);
      if (test.must_decline) {
        EXPECT_EQ(run.outcome, ParallelRender::Declined);
      } else {
        ASSERT_TRUE(expected);
        EXPECT_EQ(run.outcome, ParallelRender::Rendered);
        EXPECT_EQ(run.bytes, *expected);
      }
    }
  }
}

TEST(ParallelRender, DeclinesASourceOfOnePieceWithoutWriting) {
  const std::string source = mixed_document(3);
  const Rendering run = render(source, ZORVI_OPT_UNSAFE, source.size(), 4);
  EXPECT_EQ(run.outcome, ParallelRender::Declined);
  EXPECT_EQ(run.bytes, "");
}

TEST(ParallelRender, StopsWhenTheCallbackAsks) {
  const std::string source = mixed_document(40);
  const auto expected = compiled(source, ZORVI_OPT_UNSAFE);
  ASSERT_TRUE(expected);
  Collected collected;
  collected.stop_after = 3;
  const ParallelRender outcome =
      render_in_parallel(source, ZORVI_OPT_UNSAFE, collect, &collected, ParallelLayout{100, 4});
  EXPECT_EQ(outcome, ParallelRender::Stopped);
  EXPECT_EQ(collected.calls, 3u);
  EXPECT_EQ(expected->compare(0, collected.bytes.size(), collected.bytes), 0);
}

}  // namespace
}  // namespace zorvi::library

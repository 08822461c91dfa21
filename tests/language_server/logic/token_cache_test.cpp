// The tokens kept line by line, and those of a few lines, are the tokens of a walk of the whole
// document: after edits of one line at a time, from documents of random lines of markup, in
// every encoding. In most documents lines are independent, and are reused or walked alone; the
// others are walked whole.
#include "logic/token_cache.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "logic/semantic_tokens.hpp"
#include "zorvi/zorvi.hpp"

namespace zorvi::language_server {
namespace {

// What lines are made of: the starts of lines, every construct, wide characters; and, now and
// then, a marker alone, which breaks its line.
constexpr std::array<const char*, 6> starts = {"", "", "<3 ", "<3<3 ", "~ ", "# note "};
constexpr std::array<const char*, 12> pieces = {"_b_",
                                                "*i*",
                                                " _b *i* b_ ",
                                                "<c>",
                                                ">(%[a][t][h])<",
                                                ">($[a][s])<",
                                                "text ",
                                                "text",
                                                "\xF0\x9F\x98\x80",
                                                "\xC3\xA9",
                                                "  ",
                                                "_b <c> *i*_"};
constexpr std::array<const char*, 6> breakers = {"_", "*", "<", ">", "]", "("};
// A `~` inside a line, which can open a list item that runs on into the next line.
constexpr std::array<const char*, 3> runs_on = {" ~ x", "<c>~ y", ">($[a][s])<~ z"};

std::string random_line(std::mt19937& random) {
  std::string line = starts[random() % starts.size()];
  const std::size_t count = random() % 5;
  for (std::size_t i = 0; i < count; ++i) line += pieces[random() % pieces.size()];
  if (random() % 100 == 0) line += breakers[random() % breakers.size()];
  if (random() % 100 == 0) line += runs_on[random() % runs_on.size()];
  return line;
}

// The tokens of lines [first, last] taken out of a whole document's.
std::vector<std::uint32_t> lines_of(const std::vector<std::uint32_t>& data, std::size_t first,
                                    std::size_t last) {
  std::vector<std::uint32_t> kept;
  std::size_t line = 0;
  for (std::size_t token = 0; token < data.size(); token += 5) {
    line += data[token];
    if (line < first || line > last) continue;
    kept.insert(kept.end(), data.begin() + static_cast<std::ptrdiff_t>(token),
                data.begin() + static_cast<std::ptrdiff_t>(token + 5));
    if (kept.size() == 5) kept[0] = static_cast<std::uint32_t>(line);
  }
  return kept;
}

void check_then_mark(Document& document) {
  document.set_known_valid(check(document.text(), 1).empty());
}

TEST(TokenCache, LineByLineAfterEditsIsTheWholeWalk) {
  std::mt19937 random(7);
  int independent_edits = 0;
  for (const PositionEncoding encoding :
       {PositionEncoding::utf16, PositionEncoding::utf8, PositionEncoding::utf32}) {
    for (int round = 0; round < 40; ++round) {
      std::string text;
      for (int line = 0; line < 40; ++line) {
        text += random_line(random);
        const int breaks = static_cast<int>(random() % 20);
        text += breaks == 0 ? "\r\n" : breaks == 1 && round % 4 == 0 ? "\r" : "\n";
      }
      Document document(text, 1);
      check_then_mark(document);
      TokenCache cache;
      ASSERT_EQ(cache.tokens(document, encoding), semantic_tokens(document, encoding));
      for (int edit = 0; edit < 8; ++edit) {
        const std::size_t line = random() % document.lines().line_count();
        // A whole line replaced, a line split in two, or two lines joined.
        const std::size_t kind = random() % 3;
        // Appended, not added: GCC 12 warns falsely (-Wrestrict) on operator+.
        std::string replacement = random_line(random);
        if (kind == 1) replacement.append("\n").append(random_line(random));
        const TextPosition end =
            kind == 2 ? TextPosition{line + 1, 0} : TextPosition{line, 1u << 20};
        document.replace_range({{line, 0}, end}, replacement, encoding);
        check_then_mark(document);
        independent_edits += lines_are_independent(document) ? 1 : 0;
        SCOPED_TRACE(document.text());
        const std::vector<std::uint32_t> whole = semantic_tokens(document, encoding);
        ASSERT_EQ(cache.tokens(document, encoding), whole);
        const std::size_t first = random() % document.lines().line_count();
        const std::size_t last = first + random() % 4;
        ASSERT_EQ(line_tokens(document, encoding, first, last), lines_of(whole, first, last));
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  EXPECT_GT(independent_edits, 150) << "too few documents whose lines can be reused";
}

// Documents whose errors look past their line, whose comment runs past a lone carriage return,
// or whose list item inside a line runs on into the next: a line of them walked alone would be
// coloured otherwise.
TEST(TokenCache, LinesThatDependOnOthersAreColouredAsInTheWholeDocument) {
  for (const std::string text :
       {"text *>\n>(%[a][t][h])<\n", "a _b\nc_ d\n", "# a\rb\n<c>\n", "x >($[a]\n[b])< *i*\n",
        "*a <b\n>c* d\n", "_a <c>~ x\nb_ c\n", "<3<3 >($[a][s])<~ x\n~ y\n<3 z\n"}) {
    SCOPED_TRACE(text);
    // Known lines first, then the case typed in at the start: the caches reuse the known ones.
    std::string plain;
    for (int line = 0; line < 80; ++line) plain += "plain text\n";
    Document document(plain, 1);
    check_then_mark(document);
    TokenCache cache;
    cache.tokens(document, PositionEncoding::utf16);
    document.replace_range({{0, 0}, {0, 0}}, text, PositionEncoding::utf16);
    check_then_mark(document);
    const std::vector<std::uint32_t> whole = semantic_tokens(document, PositionEncoding::utf16);
    EXPECT_EQ(cache.tokens(document, PositionEncoding::utf16), whole);
    for (std::size_t line = 0; line < document.lines().line_count(); ++line) {
      EXPECT_EQ(line_tokens(document, PositionEncoding::utf16, line, line),
                lines_of(whole, line, line));
    }
  }
}

}  // namespace
}  // namespace zorvi::language_server

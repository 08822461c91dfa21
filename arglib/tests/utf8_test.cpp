// Character splitting of argument texts, including malformed UTF-8: every byte that starts no
// well-formed sequence must come out as one character, and nothing may be read past the end.
#include "utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps through the text by the size character_size reports at each offset, so every byte lands in
// some piece and the pieces joined give back the input. The loop relies on that size being at
// least one; zero would never end it.
std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> characters;
  for (std::size_t offset = 0; offset < text.size();) {
    const std::size_t size = arglib::utf8::character_size(text, offset);
    characters.emplace_back(text.substr(offset, size));
    offset += size;
  }
  return characters;
}

struct SplitCase {
  const char* label;
  std::string text;
  std::vector<std::string> characters;
};

// Some literals are written in two parts because a hex escape takes in every hex digit after it:
// "\x80a" would be one escape, not a byte and a letter. In "broken by ascii", E2 needs two
// continuation bytes but meets 82 and then A, so three single-byte characters are expected.
const SplitCase kSplitCases[] = {
    {"empty", "", {}},
    {"ascii", "ab", {"a", "b"}},
    {"two byte", "\xC3\xA9t\xC3\xA9", {"\xC3\xA9", "t", "\xC3\xA9"}},
    {"three byte", "\xE2\x82\xAC", {"\xE2\x82\xAC"}},
    {"four byte", "\xF0\x9F\x98\x80!", {"\xF0\x9F\x98\x80", "!"}},
    {"highest scalar", "\xF4\x8F\xBF\xBF", {"\xF4\x8F\xBF\xBF"}},
    {"lone continuation",
     "\x80"
     "a",
     {"\x80", "a"}},
    {"invalid lead", "\xFF\xFE", {"\xFF", "\xFE"}},
    {"lead at end", "a\xC3", {"a", "\xC3"}},
    {"truncated three byte", "\xE2\x82", {"\xE2", "\x82"}},
    {"broken by ascii",
     "\xE2\x82"
     "A",
     {"\xE2", "\x82", "A"}},
    {"overlong two byte", "\xC0\x80", {"\xC0", "\x80"}},
    {"overlong three byte", "\xE0\x80\x80", {"\xE0", "\x80", "\x80"}},
    {"surrogate", "\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},
    {"beyond highest scalar", "\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}},
};

TEST(Utf8, SplitsIntoCharacters) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(split(c.text), c.characters);
    EXPECT_EQ(arglib::utf8::character_count(c.text), c.characters.size());
    // Empty text must give an empty string; front() may not be called on an empty vector.
    EXPECT_EQ(arglib::utf8::first_character(c.text),
              c.characters.empty() ? std::string() : c.characters.front());
  }
}

}  // namespace

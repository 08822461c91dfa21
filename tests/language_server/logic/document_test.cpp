// Ranged and whole edits of a document, read in each encoding.
#include "logic/document.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zorvi::language_server {
namespace {

using Encoding = PositionEncoding;

const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600: 4 bytes, 2 UTF-16 units, 1 UTF-32 unit

// A range is {{line, character}, {line, character}}, counted from zero, with the end exclusive.
// The characters are units of the given encoding, so the same numbers can name different places in
// the text.
struct EditCase {
  const char* name;
  std::string text;
  TextRange range;
  std::string replacement;
  Encoding encoding;
  std::string expected;
};

TEST(Document, RangedEdits) {
  // The first three rows insert at one place, right after the 4-byte character that follows "a": 1
  // + 2 = 3 in UTF-16, 1 + 4 = 5 in UTF-8, 1 + 1 = 2 in UTF-32. In the multi-line row {0, 1} is
  // byte 1 and {2, 2} is byte 8 + 2 = 10, so "ne\ntwo\nth" is replaced. Positions past a line or
  // the text are clamped, and a reversed range is read as if its ends were swapped.
  const EditCase cases[] = {
      {"insert after an astral character in UTF-16",
       "a" + smile + "b",
       {{0, 3}, {0, 3}},
       "X",
       Encoding::utf16,
       "a" + smile + "Xb"},
      {"insert after an astral character in UTF-8",
       "a" + smile + "b",
       {{0, 5}, {0, 5}},
       "X",
       Encoding::utf8,
       "a" + smile + "Xb"},
      {"insert after an astral character in UTF-32",
       "a" + smile + "b",
       {{0, 2}, {0, 2}},
       "X",
       Encoding::utf32,
       "a" + smile + "Xb"},
      {"delete an astral character in UTF-16",
       "a" + smile + "b",
       {{0, 1}, {0, 3}},
       "",
       Encoding::utf16,
       "ab"},
      // A range that splits the surrogate pair snaps to the character's start at both ends.
      {"start between the surrogates",
       "a" + smile + "b",
       {{0, 2}, {0, 3}},
       "Y",
       Encoding::utf16,
       "aYb"},
      {"both ends between the surrogates",
       "a" + smile + "b",
       {{0, 2}, {0, 2}},
       "Y",
       Encoding::utf16,
       "aY" + smile + "b"},
      {"multi-line replacement",
       "one\ntwo\nthree\n",
       {{0, 1}, {2, 2}},
       "N\nX",
       Encoding::utf16,
       "oN\nXree\n"},
      {"join lines across CRLF", "a\r\nb", {{0, 1}, {1, 0}}, "", Encoding::utf16, "ab"},
      {"insert at the end", "ab\n", {{1, 0}, {1, 0}}, "c", Encoding::utf16, "ab\nc"},
      {"insert past the end clamps to the end",
       "ab",
       {{5, 9}, {6, 0}},
       "!",
       Encoding::utf16,
       "ab!"},
      {"character past the line end clamps to it",
       "ab\ncd",
       {{0, 40}, {0, 50}},
       "+",
       Encoding::utf8,
       "ab+\ncd"},
      {"reversed range", "abcd", {{0, 3}, {0, 1}}, "-", Encoding::utf16, "a-d"},
      {"insert into the empty document", "", {{0, 0}, {0, 0}}, "x", Encoding::utf16, "x"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Document document(c.text, 1);
    // The edit is made in place, so the text and the line index are both checked on the same
    // object afterwards.
    document.replace_range(c.range, c.replacement, c.encoding);
    EXPECT_EQ(document.text(), c.expected);
    // The line index follows the text.
    EXPECT_EQ(document.lines().line_count(), LineIndex(c.expected).line_count());
  }
}

TEST(Document, EditsApplyInOrderAndKeepTheIndexInStep) {
  Document document("<3 A\n", 1);
  document.replace_range({{1, 0}, {1, 0}}, "x " + smile + "\n", Encoding::utf16);
  document.replace_range({{1, 4}, {1, 4}}, "y", Encoding::utf16);  // after the 😀
  EXPECT_EQ(document.text(), "<3 A\nx " + smile + "y\n");
  EXPECT_EQ(document.lines().line_count(), 3u);
  // The last newline opens an empty third line, which starts where the text ends, at byte 13.
  EXPECT_EQ(document.lines().line_start(2), document.text().size());
  // A whole replacement has to rebuild the index as well, from three lines down to one.
  document.replace_all("z");
  EXPECT_EQ(document.text(), "z");
  EXPECT_EQ(document.lines().line_count(), 1u);
}

}  // namespace
}  // namespace zorvi::language_server

// Unit tests of the validator: its verdict is the parser's (success with a statement) on the
// token rules that are easy to get wrong, wherever a construct falls in the 64-byte blocks, on
// deep nesting and on the shared tables of broken and safe documents.
#include "markup/validator.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "broken_documents.hpp"
#include "markup/block_parser.hpp"
#include "markup/parsers.hpp"
#include "markup/token_cursor.hpp"

namespace zorvi::core {
namespace {

// What the validator must answer: parse_document over a token cursor succeeds and reports at
// least one statement.
bool parser_verdict(const std::string& source) {
  // An empty source is already refused here, which makes its verdict false without any parsing.
  auto cursor = TokenCursor::open(source);
  if (!cursor) return false;
  IgnoringSink sink;
  auto statements = parse_document(cursor.value(), sink);
  // Success alone is not enough. A source of line breaks only has no statement to count, so it
  // must be judged invalid even though nothing in it is malformed.
  return statements && statements.value() > 0;
}

// The verdict is written by hand and both the validator and the parser are held to it, so a
// mistake the two have in common would still show.
struct Case {
  const char* name;
  std::string source;
  bool valid;
};

// Many cases turn on which open construct takes a line break. In "_~a\nb_" the list item takes it
// and the bold goes on to its closing marker. In "_~a\n\r_" the first break closes the list item,
// and the second then falls inside the bold and fails, whereas "\r\n" counts as one break and
// passes.
TEST(Validator, AgreesWithTheParserOnTrickyTokens) {
  const std::vector<Case> cases = {
      {"empty source", "", false},
      {"line breaks only", "\n\r\n\r", false},
      {"plain text", "a", true},
      {"a comment alone is a statement", "# note", true},
      {"tilde starting a line is a list item", "~ item", true},
      {"tilde inside a run is text", "a~b\n", true},
      {"tildes at a run start are list items", "~~~a\n~\n", true},
      {"a list item inside bold takes the line break", "_~a\nb_", true},
      {"a list item inside a list item", "~~a\n", true},
      {"tilde in a code's text fails", "<~a>", false},
      {"code", "<x>", true},
      {"code cut off", "a <x", false},
      {"code without text", "<>", false},
      {"heading marker, not an open angle", "<3 Title\nbody", true},
      {"heading markers run together", "<3<3<3 deep", true},
      {"heading marker after text in a heading fails", "<3 a <3", false},
      {"heading marker ends a paragraph", "text <3 heading", true},
      {"open angle followed by three in a code", "<3>", false},
      {"comment ends a paragraph", "text # comment\nmore", true},
      {"comment inside a heading fails", "<3 a # no", false},
      {"comment with a carriage return runs on", "# a\rb_\nc", true},
      {"comment up to the end", "a\n# a_*", true},
      {"carriage return and line feed are one line break", "_~a\r\n_", true},
      {"line feed and carriage return are two", "_~a\n\r_", false},
      {"lone carriage return closes a list item", "~a\rb", true},
      {"unclosed bold at the end is valid", "a _b", true},
      {"line break inside bold fails", "a _b\nc_", false},
      {"only the innermost closer closes", "_*_", true},
      {"crossed spans fail at the line break", "_*_*\n", false},
      {"closed spans", "_a *b* c_\n", true},
      {"image", ">($[alt][src])<", true},
      {"link", ">(%[alt][text][href])<", true},
      {"image ending in a heading marker fails", ">($[a][b])<3", false},
      {"link cut short", ">(%[a][b])<", false},
      {"close angle alone fails", "a > b", false},
      {"stray bracket fails", "a [b]", false},
      {"list item with a line break inside a span fails", "~ _a\n", false},
      {"heading's list item runs onto the next line", "<3~a\nb", true},
      {"heading's list item must end at a line break", "<3~_a\nb", false},
      {"link inside bold inside a list", "~ _>(%[a][b][c])<_\n~ x", true},
      {"nul and non-UTF-8 bytes are text", std::string("a\0\xff", 3), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_document(c.source), c.valid) << c.name;
    EXPECT_EQ(parser_verdict(c.source), c.valid) << c.name << " (the parser)";
  }
}

// Each piece at every offset around the first two block boundaries, after line breaks (which
// change no verdict) or text, and with the source ending there or going on.
TEST(Validator, AgreesWithTheParserAcrossBlockBoundaries) {
  // Some pieces change meaning with the tail that follows: "<" and "3" join into a heading marker,
  // and "\r" and "\n" into one line break. At offset 63 such a pair is split, with its first byte
  // ending one block and its second starting the next.
  const std::vector<std::string> pieces = {"_",
                                           "*",
                                           "~",
                                           "<",
                                           "<3",
                                           ">",
                                           "#c",
                                           "\r\n",
                                           "\r",
                                           "\n",
                                           "<x>",
                                           ">($[a][b])<",
                                           ">(%[a][b][c])<",
                                           "_a\n",
                                           "~a",
                                           "a~"};
  const std::vector<std::string> tails = {"", "\n", "x", "_", "3"};
  for (const std::string& piece : pieces) {
    // The range reaches from 14 bytes before the boundary at 64 to 7 bytes past the one at 128, so
    // every piece is tried before, across and after both.
    for (std::size_t offset = 50; offset <= 135; ++offset) {
      // The filler decides how a piece is read: after line breaks it starts a statement, while
      // after text it continues a run, where a tilde, for one, is plain text.
      for (const char filler : {'\n', 't'}) {
        for (const std::string& tail : tails) {
          const std::string source = std::string(offset, filler) + piece + tail;
          // No verdict is written down for these combinations; the parser's answer is the expected
          // one. The first mismatch ends the test, and its message gives the piece, tail, offset
          // and filler needed to rebuild the source.
          ASSERT_EQ(is_valid_document(source), parser_verdict(source))
              << "\"" << piece << "\" + \"" << tail << "\" at " << offset << " after '"
              << (filler == '\n' ? "\\n" : "t") << "'";
        }
      }
    }
  }
}

// The byte that matters is put last: at index 63 for a size of 64, where it ends a full block, and
// at index 64 for a size of 65, where it is alone in its block. An open angle there is a code cut
// off and fails, while a bold marker opens a span that the end of the source may close.
TEST(Validator, SourcesOfWholeBlocksAndShortLastBlocks) {
  for (const std::size_t size : {63, 64, 65, 127, 128, 129, 4096}) {
    const std::string text(size, 'a');
    EXPECT_TRUE(is_valid_document(text)) << size;
    std::string unclosed = text;
    unclosed[size - 1] = '<';
    EXPECT_FALSE(is_valid_document(unclosed)) << size;
    std::string bold = text;
    bold[size - 1] = '_';
    EXPECT_TRUE(is_valid_document(bold)) << size;
  }
}

// The two markers alternate because a repeated one would close the span before it. Each pair
// therefore opens two levels, a million in all, and the mirrored "*_" pairs close them from the
// innermost outwards. At this depth a check that used a call frame for each level could run out of
// stack.
TEST(Validator, NestsAMillionDeep) {
  std::string spans;
  for (int i = 0; i < 500000; ++i) spans += "_*";
  EXPECT_TRUE(is_valid_document(spans)) << "closed by the end";
  EXPECT_FALSE(is_valid_document(spans + "\n")) << "a line break inside";
  std::string closed = spans;
  for (int i = 0; i < 500000; ++i) closed += "*_";
  EXPECT_TRUE(is_valid_document(closed + "\nnext"));
  // A million list items nest here with a single line break after them. It does not have to close
  // them all, since the end of the source is enough for the rest.
  EXPECT_TRUE(is_valid_document(std::string(1000000, '~') + "a\n"));
}

TEST(Validator, PassesExactlyTheBrokenTablesDocumentsThatCheckClean) {
  for (const testing::BrokenDocument& document : testing::broken_documents()) {
    EXPECT_EQ(is_valid_document(document.source), parser_verdict(document.source)) << document.name;
    // A source that is not UTF-8 fails before parsing, whatever its tokens.
    if (document.is_text) {
      // The validator judges tokens and takes bytes that are not UTF-8 as text, so it can pass a
      // source whose diagnostics report bad encoding. The empty list of diagnostics is therefore
      // compared only for sources that are text, while the comparison with the parser above holds
      // for all of them.
      EXPECT_EQ(is_valid_document(document.source), document.diagnostics.empty()) << document.name;
    }
  }
}

TEST(Validator, PassesEverySafeDocument) {
  std::ifstream file(ZORVI_SAFE_DOCUMENTS);
  const nlohmann::json table = nlohmann::json::parse(file);
  // Without this check an empty table would let the loop run zero times and the test pass without
  // having tried anything. A file that cannot be read fails earlier, as parse throws on empty
  // input.
  ASSERT_FALSE(table.at("cases").empty());
  for (const nlohmann::json& entry : table.at("cases")) {
    EXPECT_TRUE(is_valid_document(entry.at("source").get<std::string>()))
        << entry.at("name").get<std::string>();
  }
}

}  // namespace
}  // namespace zorvi::core

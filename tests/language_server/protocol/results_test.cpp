// Results written for the client, in process: code actions from the fixes of diagnostics, as
// far as the client's `only` asks, and semantic token deltas, which applied to the previous
// tokens must give the new ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logic/code_actions.hpp"
#include "protocol/lsp_types.hpp"

namespace zorvi::language_server::protocol {
namespace {

// The message and code are fixed because the quick-fix test compares them with the diagnostic
// attached to the action. Range and fixes are what a case varies.
DocumentDiagnostic error_with(TextRange range, std::vector<DocumentFix> fixes) {
  DocumentDiagnostic diagnostic;
  diagnostic.range = range;
  diagnostic.message = "Expected an inline element.";
  diagnostic.code = "stray-character";
  diagnostic.fixes = std::move(fixes);
  return diagnostic;
}

// The expected form of one text edit in the client's JSON, so that whole edit arrays can be
// compared with a single equality check.
Json edit(TextRange range, const std::string& text) {
  return {{"range",
           {{"start", {{"line", range.start.line}, {"character", range.start.character}}},
            {"end", {{"line", range.end.line}, {"character", range.end.character}}}}},
          {"newText", text}};
}

// Follows the fixes along both routes to the client: those the cursor touches become quick fixes,
// and the preferred ones of the whole document become a single fix-all action. The later parts
// vary the requested kinds and the cursor.
TEST(CodeActions, QuickFixesInTheRangeAndEveryPreferredFix) {
  const std::string uri = "file:///a.zv";
  const TextRange underscore{{0, 2}, {0, 3}};
  const TextRange line_end{{0, 5}, {0, 5}};
  const TextRange bracket{{1, 0}, {1, 1}};
  const std::vector<DocumentDiagnostic> diagnostics = {
      error_with(underscore, {{underscore, "&lowbar;", "Write `&lowbar;` for a literal `_`", true},
                              {line_end, "_", "Close the bold text with `_`", false}}),
      error_with(bracket, {{bracket, "&rsqb;", "Write `&rsqb;` for a literal `]`", true}}),
      // Overlaps the first preferred fix, so it cannot be sent with it.
      error_with({{0, 2}, {0, 4}}, {{{{0, 2}, {0, 4}}, "", "Remove", true}}),
  };
  // A cursor at the end of the first error finds it, and touches the third.
  const auto offered = fixes_in_range(diagnostics, {{0, 3}, {0, 3}});
  ASSERT_EQ(offered.size(), 3u);
  const auto preferred = preferred_fixes(diagnostics);
  // Three fixes are marked preferred, but the removal of 0:2 to 0:4 overlaps the underscore's 0:2
  // to 0:3. The earlier one stays, and with the bracket that makes two.
  ASSERT_EQ(preferred.size(), 2u);

  // No `only` at all means no filter: three quick fixes and one fix-all.
  const Json all = code_actions(uri, offered, preferred, std::nullopt);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]["title"], "Write `&lowbar;` for a literal `_`");
  EXPECT_EQ(all[0]["kind"], "quickfix");
  EXPECT_EQ(all[0]["isPreferred"], true);
  EXPECT_EQ(all[0]["edit"]["changes"][uri], Json::array({edit(underscore, "&lowbar;")}));
  ASSERT_EQ(all[0]["diagnostics"].size(), 1u);
  EXPECT_EQ(all[0]["diagnostics"][0]["code"], "stray-character");
  EXPECT_EQ(all[0]["diagnostics"][0]["message"], "Expected an inline element.");
  // A fix that isn't preferred is still offered as a quick fix, just flagged, and it is absent
  // from the fix-all edits below.
  EXPECT_EQ(all[1]["isPreferred"], false);
  EXPECT_EQ(all[1]["edit"]["changes"][uri], Json::array({edit(line_end, "_")}));
  // The fix-all action comes after the quick fixes and carries the bracket's edit too, although
  // the cursor is nowhere near it.
  EXPECT_EQ(all[3]["kind"], "source.fixAll.zorvi");
  EXPECT_EQ(all[3]["edit"]["changes"][uri],
            Json::array({edit(underscore, "&lowbar;"), edit(bracket, "&rsqb;")}));

  struct Case {
    std::vector<std::string> only;
    std::vector<std::string> kinds;
  };
  // A requested kind covers itself and the kinds below it, split at dots: `source` and
  // `source.fixAll` both reach `source.fixAll.zorvi`, while `source.fix` ends inside a segment and
  // matches nothing. A list without entries asks for no kind, unlike the nullopt above.
  const Case cases[] = {
      {{"quickfix"}, {"quickfix", "quickfix", "quickfix"}},
      {{"source"}, {"source.fixAll.zorvi"}},
      {{"source.fixAll"}, {"source.fixAll.zorvi"}},
      {{"source.fix"}, {}},
      {{"refactor", "source.fixAll.zorvi"}, {"source.fixAll.zorvi"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.only));
    std::vector<std::string> kinds;
    for (const Json& action : code_actions(uri, offered, preferred, c.only)) {
      kinds.push_back(action["kind"]);
    }
    EXPECT_EQ(kinds, c.kinds);
  }
  // A cursor on the opening marker where an error's hint is shown finds the error's fixes.
  std::vector<DocumentDiagnostic> unclosed = {
      error_with({{0, 5}, {1, 0}}, {{line_end, "*", "Close", true}})};
  // The note covers 0:2 to 0:3 while the error itself starts at 0:5, so only the note can make the
  // first lookup succeed. The second range ends at 0:1, before both.
  unclosed[0].note = DiagnosticNote{{{0, 2}, {0, 3}}, "the `*` at 1:3 starts italic text"};
  EXPECT_EQ(fixes_in_range(unclosed, {{0, 2}, {0, 2}}).size(), 1u);
  EXPECT_EQ(fixes_in_range(unclosed, {{0, 0}, {0, 1}}).size(), 0u);

  // Without preferred fixes there is nothing to apply at once.
  EXPECT_EQ(code_actions(uri, {}, {}, std::nullopt), Json::array());
}

// The symbols go in as a flat list with depths and must come out as a tree, with names that need
// escaping or repair on the way.
TEST(DocumentSymbols, NamesAreEscapedAndChildrenNest) {
  const std::vector<std::string> names = {"plain",     "a \"quoted\" b",        "back\\slash",
                                          "tab\there", "\xF0\x9F\x98\x80 wide", "bad \xFF byte",
                                          ""};
  std::vector<OutlineSymbol> symbols;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Depths 0, 1, 2, 1, 2, 0, 1: children, a return to a parent's level and to the top.
    const std::size_t depths[] = {0, 1, 2, 1, 2, 0, 1};
    // Each symbol sits on its own line, so the range of a node in the tree tells which input it
    // came from.
    symbols.push_back({names[i], {{i, 0}, {i, 5}}, {{i, 1}, {i, 2}}, depths[i]});
  }
  // Parsing the text is itself a check: a quote, backslash or tab left unescaped in a name would
  // make it throw.
  const Json tree = Json::parse(document_symbols(symbols));
  // Depth 0 occurs at indexes 0 and 5, which gives two roots. Indexes 1 and 3 are children of the
  // first root, with 2 and 4 below them.
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0]["name"], "plain");
  EXPECT_EQ(tree[0]["kind"], 15);
  EXPECT_EQ(tree[0]["range"],
            Json::parse(R"({"start":{"line":0,"character":0},"end":{"line":0,"character":5}})"));
  ASSERT_EQ(tree[0]["children"].size(), 2u);
  EXPECT_EQ(tree[0]["children"][0]["name"], names[1]);
  EXPECT_EQ(tree[0]["children"][0]["children"][0]["name"], names[2]);
  EXPECT_EQ(tree[0]["children"][1]["name"], names[3]);
  EXPECT_EQ(tree[0]["children"][1]["children"][0]["name"], names[4]);
  // The byte FF can't occur in UTF-8, so it arrives as the replacement character U+FFFD, encoded
  // as EF BF BD.
  EXPECT_EQ(tree[1]["name"], "bad \xEF\xBF\xBD byte");
  EXPECT_EQ(tree[1]["children"][0]["name"], "(empty heading)");
  EXPECT_EQ(Json::parse(document_symbols({})), Json::array());
}

// Plays the client's part. Start and deleteCount count single integers, not tokens of five. Edits
// are applied one after another to the changed array, which is enough here because the cases
// expect one edit at most.
std::vector<std::uint32_t> applied(std::vector<std::uint32_t> previous, const Json& delta) {
  for (const Json& e : delta["edits"]) {
    const auto at = previous.begin() + e["start"].get<std::ptrdiff_t>();
    previous.erase(at, at + e["deleteCount"].get<std::ptrdiff_t>());
    const std::vector<std::uint32_t> data = e["data"];
    // The position is computed again because the erase has invalidated `at`.
    previous.insert(previous.begin() + e["start"].get<std::ptrdiff_t>(), data.begin(), data.end());
  }
  return previous;
}

TEST(SemanticTokens, DeltasApplyToThePreviousTokens) {
  using Data = std::vector<std::uint32_t>;
  struct Case {
    const char* name;
    Data previous;
    Data data;
    // The expected number of edits. Without it, a delta that replaced the whole array even when
    // nothing changed would pass as well.
    std::size_t edits;
  };
  // In the changed token only index 7 differs, 4 becoming 5; the test leaves open how wide the
  // edit around it is. With repeated numbers, the five old entries match the new ones from the
  // front and also from the back, so counting both matches would delete a negative number of
  // entries.
  const Case cases[] = {
      {"the same", {0, 0, 2, 0, 0, 1, 0, 4, 0, 0}, {0, 0, 2, 0, 0, 1, 0, 4, 0, 0}, 0},
      {"one token changed",
       {0, 0, 2, 0, 0, 1, 0, 4, 0, 0, 1, 0, 1, 1, 0},
       {0, 0, 2, 0, 0, 1, 0, 5, 0, 0, 1, 0, 1, 1, 0},
       1},
      {"a token added at the end", {0, 0, 2, 0, 0}, {0, 0, 2, 0, 0, 1, 0, 1, 1, 0}, 1},
      {"every token removed", {0, 0, 2, 0, 0}, {}, 1},
      {"from none", {}, {0, 0, 2, 0, 0}, 1},
      {"repeated numbers", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json delta = Json::parse(semantic_tokens_delta("7", c.previous, c.data));
    EXPECT_EQ(delta["resultId"], "7");
    EXPECT_EQ(delta["edits"].size(), c.edits);
    EXPECT_EQ(applied(c.previous, delta), c.data);
  }
  EXPECT_EQ(Json::parse(semantic_tokens("3", Data{0, 1, 2, 3, 4})),
            (Json{{"resultId", "3"}, {"data", {0, 1, 2, 3, 4}}}));
  EXPECT_EQ(Json::parse(semantic_tokens("", Data{})), (Json{{"data", Json::array()}}));
}

}  // namespace
}  // namespace zorvi::language_server::protocol

// The real zorvi-language-server over pipes: the initialize result and encoding negotiation,
// diagnostics for every document of the shared table in each encoding, incremental edits, the
// document requests, malformed frames and messages, and the lifecycle's exit statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "server_process.hpp"
#include "shared_cases.hpp"

namespace zorvi::testing {
namespace {

// One character of four UTF-8 bytes, two UTF-16 units and one UTF-32 unit, so that a position
// counted in the wrong encoding shows up as a wrong column.
const std::string smile = "\xF0\x9F\x98\x80";

// Each call runs a fresh process, so open documents and lifecycle state do not leak between tests.
// Nothing is sent yet: a test has to call initialize() before the server takes ordinary requests.
ServerProcess start() { return ServerProcess(ZORVI_LANGUAGE_SERVER); }

// Builds the params of a didOpen. The version matters to the tests that check it in the published
// diagnostics.
Json document_item(const std::string& uri, const std::string& text, int version = 1) {
  return {{"textDocument",
           {{"uri", uri}, {"languageId", "zorvi"}, {"version", version}, {"text", text}}}};
}

// Params for requests that need nothing but the document, and for didClose.
Json document_id(const std::string& uri) { return {{"textDocument", {{"uri", uri}}}}; }

// Lines and characters count from zero and the end is exclusive, as the protocol has it;
// characters are units of the negotiated encoding, so callers must compute them for the session's
// encoding.
Json range(Json start, Json end) { return {{"start", std::move(start)}, {"end", std::move(end)}}; }
Json position(std::size_t line, std::size_t character) {
  return {{"line", line}, {"character", character}};
}

// The code a diagnostic of the shared table carries: the table's own once it gives one, else
// the one of its kind.
std::string expected_code(const Json& d) {
  if (d.contains("code")) return d.at("code");
  const std::string kind = d.at("kind");
  if (kind == "empty_source") return "empty-source";
  if (kind == "no_statement") return "no-statement";
  if (kind == "invalid_utf8") return "invalid-utf8";
  // Kinds not listed above fall through to here. A new kind with a code of its own needs either a
  // `code` in the table or a line above.
  return "syntax-error";
}

// Empty text counts as only line breaks, since the search finds nothing. Spaces and tabs do not: a
// source of blanks gives false.
bool only_line_breaks(const std::string& text) {
  return text.find_first_not_of("\r\n") == std::string::npos;
}

// The diagnostics the server must publish for a case of the shared table: each error, and
// after an error with a hint, the hint for information at the opening marker (or at the error),
// pointing back to the error.
Json expected_diagnostics(const SharedCase& c, const std::string& uri,
                          const std::string& encoding) {
  // The result is compared as a whole array, so the order of the entries and the exact set of
  // fields in each are part of what is expected.
  Json list = Json::array();
  for (const Json& d : c.diagnostics) {
    const std::size_t offset = d.at("offset");
    Json start = lsp_position(c.source, offset, encoding);
    // The table counts lines from one and the protocol from zero. The check holds the table's line
    // against the one computed from its byte offset, so that a table contradicting itself is
    // noticed here.
    EXPECT_EQ(start.at("line"), d.at("line").get<std::size_t>() - 1) << "the table's line";
    const std::string code = expected_code(d);
    // Severity 3 is information and 1 is error. The milder one needs both conditions: a blank code
    // and a source of line breaks alone. A source of spaces with the code no-statement is still
    // expected as an error.
    const bool blank = code == "empty-source" || code == "no-statement";
    Json item{{"range", range(start, lsp_position(c.source, d.at("end_offset"), encoding))},
              {"severity", blank && only_line_breaks(c.source) ? 3 : 1},
              {"source", "zorvi"},
              {"code", code},
              {"message", d.at("message")}};
    // Without an opening marker the hint falls on the error's own range; the branch below replaces
    // it when the table names an opening.
    Json note_range = item["range"];
    if (d.contains("opening")) {
      const std::size_t opening = d.at("opening").at("offset");
      // The note covers the opening marker: `>(%[` and `>($[` are four bytes, the others one.
      const std::size_t marker = c.source[opening] == '>' ? 4 : 1;
      note_range = range(lsp_position(c.source, opening, encoding),
                         lsp_position(c.source, opening + marker, encoding));
      // The opening marker is pointed at even when the table gives no hint; a fixed sentence then
      // stands in for the message.
      item["relatedInformation"] =
          Json::array({{{"location", {{"uri", uri}, {"range", note_range}}},
                        {"message", d.value("hint", "The construct began here.")}}});
    } else if (d.contains("hint")) {
      // With a hint but no opening, the related location is the error itself.
      item["relatedInformation"] = Json::array(
          {{{"location", {{"uri", uri}, {"range", item["range"]}}}, {"message", d.at("hint")}}});
    }
    // The error has to go in before its hint, because the server publishes them in that order. A
    // copy is stored, so `item` can still supply the range for the link back below.
    list.push_back(item);
    if (d.contains("hint")) {
      // The hint is published as a diagnostic of its own with the error's code, and its related
      // information leads back to the error's range and message.
      list.push_back({{"range", note_range},
                      {"severity", 3},
                      {"source", "zorvi"},
                      {"code", code},
                      {"message", d.at("hint")},
                      {"relatedInformation",
                       Json::array({{{"location", {{"uri", uri}, {"range", item["range"]}}},
                                     {"message", d.at("message")}}})}});
    }
  }
  return list;
}

// Content-Length counts bytes, which is what size() gives, not characters; the empty line ends the
// header. Together with send_raw this lets a test send broken bodies, or several frames in one
// write.
std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The errors of a publishDiagnostics, without the hints published beside them.
Json errors_of(const Json& published) {
  Json errors = Json::array();
  for (const Json& d : published["params"]["diagnostics"]) {
    // The diagnostics of blank documents are published with severity 3 as well, so for those this
    // returns an empty array and the test has to look at the list directly.
    if (d["severity"] == 1) errors.push_back(d);
  }
  return errors;
}

// The choice does not follow the client's order: utf-8 wins even when offered last, and utf-32
// wins over utf-16. With no list, an empty one or only unknown names, the result is utf-16, the
// protocol's default.
TEST(Initialize, AnnouncesCapabilitiesAndTheNegotiatedEncoding) {
  struct Case {
    // No value stands for a client that says nothing about encodings, which differs from one that
    // offers an empty list.
    std::optional<std::vector<std::string>> offered;
    std::string chosen;
  };
  const Case cases[] = {
      {std::nullopt, "utf-16"},
      {std::vector<std::string>{}, "utf-16"},
      {std::vector<std::string>{"utf-16"}, "utf-16"},
      {std::vector<std::string>{"utf-32", "utf-16"}, "utf-32"},
      {std::vector<std::string>{"utf-16", "utf-32", "utf-8"}, "utf-8"},
      {std::vector<std::string>{"latin-1"}, "utf-16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // The encoding is settled once by initialize, and a second initialize is an error, so each
    // case needs its own process.
    ServerProcess server = start();
    const auto response = server.initialize(c.offered);
    ASSERT_TRUE(response);
    const Json& capabilities = (*response)["result"]["capabilities"];
    EXPECT_EQ(capabilities["positionEncoding"], c.chosen);
    // Sync kind 2 is incremental: the editor may send ranges instead of the whole text.
    EXPECT_EQ(capabilities["textDocumentSync"], (Json{{"openClose", true}, {"change", 2}}));
    EXPECT_EQ(capabilities["documentSymbolProvider"], true);
    EXPECT_EQ(capabilities["foldingRangeProvider"], true);
    EXPECT_EQ(capabilities["hoverProvider"], true);
    EXPECT_EQ(capabilities["semanticTokensProvider"]["full"], (Json{{"delta", true}}));
    EXPECT_EQ(capabilities["semanticTokensProvider"]["range"], true);
    EXPECT_EQ(capabilities["codeActionProvider"]["codeActionKinds"],
              (Json{"quickfix", "source.fixAll.zorvi"}));
    EXPECT_EQ(capabilities["completionProvider"]["triggerCharacters"], (Json{"&"}));
    // Token data names its type by index into this list, so the order is part of the contract.
    // Index 4, for example, is the function type that the tests below expect for a link.
    EXPECT_EQ(capabilities["semanticTokensProvider"]["legend"]["tokenTypes"],
              (Json{"keyword", "operator", "comment", "string", "function", "macro", "type",
                    "parameter"}));
    EXPECT_EQ((*response)["result"]["serverInfo"]["name"], "zorvi-language-server");
  }
}

TEST(Diagnostics, EveryCaseOfTheSharedTableInEveryEncoding) {
  const std::vector<SharedCase> cases = text_cases();
  // An empty table would let the loops below pass without checking anything.
  ASSERT_FALSE(cases.empty());
  for (const std::string encoding : {"utf-16", "utf-8", "utf-32"}) {
    SCOPED_TRACE(encoding);
    // One server handles the whole table for an encoding, with the documents left open side by
    // side, so diagnostics of one case must not show up in another's.
    ServerProcess server = start();
    ASSERT_TRUE(server.initialize(std::vector<std::string>{encoding}));
    for (std::size_t index = 0; index < cases.size(); ++index) {
      const SharedCase& c = cases[index];
      SCOPED_TRACE(c.name);
      // The URI is made from the index, so it is unique whatever the case's name is.
      const std::string uri = "file:///case" + std::to_string(index) + ".zv";
      // Version 7 rather than the default 1 shows that the published version is taken from the
      // document.
      server.notify("textDocument/didOpen", document_item(uri, c.source, 7));
      const auto published = server.notification("textDocument/publishDiagnostics");
      ASSERT_TRUE(published);
      EXPECT_EQ((*published)["params"]["uri"], uri);
      EXPECT_EQ((*published)["params"]["version"], 7);
      EXPECT_EQ((*published)["params"]["diagnostics"], expected_diagnostics(c, uri, encoding));
    }
  }
}

TEST(DocumentSync, IncrementalAndFullChangesInEachEncoding) {
  // Builds "😀 <a_" (code never closed after a four-byte character) by inserting after the 😀.
  struct Case {
    std::string encoding;
    // In UTF-16 this is 2 + 1 = 3, in UTF-8 4 + 1 = 5 and in UTF-32 1 + 1 = 2.
    std::size_t after_smile;  // the character just past "😀 "
  };
  for (const Case& c : {Case{"utf-16", 3}, Case{"utf-8", 5}, Case{"utf-32", 2}}) {
    SCOPED_TRACE(c.encoding);
    ServerProcess server = start();
    ASSERT_TRUE(server.initialize(std::vector<std::string>{c.encoding}));
    const std::string uri = "file:///edit.zv";
    server.notify("textDocument/didOpen", document_item(uri, smile + " \n"));
    ASSERT_TRUE(server.notification("textDocument/publishDiagnostics"));

    server.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", 2}}},
                   {"contentChanges",
                    {{{"range", range(position(0, c.after_smile), position(0, c.after_smile))},
                      {"text", "<a_"}}}}});
    auto published = server.notification("textDocument/publishDiagnostics");
    ASSERT_TRUE(published);
    // The version shows that these diagnostics belong to the changed text and not to the opened
    // one.
    EXPECT_EQ((*published)["params"]["version"], 2);
    const Json diagnostics = errors_of(*published);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0]["message"], "Expected a token of type \"CloseAngle\"!");
    // The inserted text is `<a_`, so the unexpected `_` lies two units after the insertion point,
    // in each encoding.
    EXPECT_EQ(diagnostics[0]["range"],
              range(position(0, c.after_smile + 2), position(0, c.after_smile + 3)));

    // Several changes in one notification apply in order: a multi-line insertion at the end,
    // then a fix of the first line.
    server.notify(
        "textDocument/didChange",
        {{"textDocument", {{"uri", uri}, {"version", 3}}},
         {"contentChanges",
          {{{"range", range(position(1, 0), position(1, 0))}, {"text", "b ]\nc\n"}},
           {{"range", range(position(0, c.after_smile + 2), position(0, c.after_smile + 3))},
            {"text", ">"}}}}});
    published = server.notification("textDocument/publishDiagnostics");
    ASSERT_TRUE(published);
    ASSERT_EQ(errors_of(*published).size(), 1u);
    EXPECT_EQ(errors_of(*published)[0]["range"], range(position(1, 2), position(1, 3)));

    // A change without a range replaces the whole text; it must work although the server announced
    // incremental sync.
    server.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 4}}},
                                             {"contentChanges", {{{"text", "<3 fine\n"}}}}});
    published = server.notification("textDocument/publishDiagnostics");
    ASSERT_TRUE(published);
    // An empty list has to be published rather than nothing, since it is what removes the earlier
    // errors from the editor.
    EXPECT_EQ((*published)["params"]["diagnostics"], Json::array());

    // Closing also publishes an empty list, so that no diagnostics stay behind for a document the
    // server no longer holds.
    server.notify("textDocument/didClose", document_id(uri));
    published = server.notification("textDocument/publishDiagnostics");
    ASSERT_TRUE(published);
    EXPECT_EQ((*published)["params"]["uri"], uri);
    EXPECT_EQ((*published)["params"]["diagnostics"], Json::array());
  }
}

TEST(DocumentRequests, OutlineFoldingTokensAndHover) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  const std::string uri = "file:///doc.zv";
  server.notify("textDocument/didOpen",
                document_item(uri, "<3 " + smile + " Top\n<3<3 Sub\n~ a\n~ >(%[alt][t][h])<\n"));
  ASSERT_TRUE(server.notification("textDocument/publishDiagnostics"));

  server.request(2, "textDocument/documentSymbol", document_id(uri));
  auto symbols = server.response(2);
  ASSERT_TRUE(symbols);
  const Json& top = (*symbols)["result"];
  // Sub is nested in its parent's children, so only one symbol stands at the top. Its range
  // reaches the end of the last item, {3, 18}, without the empty line after the final line feed.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]["name"], smile + " Top");
  EXPECT_EQ(top[0]["kind"], 15);
  EXPECT_EQ(top[0]["selectionRange"], range(position(0, 3), position(0, 9)));
  EXPECT_EQ(top[0]["range"], range(position(0, 0), position(3, 18)));
  ASSERT_EQ(top[0]["children"].size(), 1u);
  EXPECT_EQ(top[0]["children"][0]["name"], "Sub");
  // A heading without subheadings still has a `children` field, holding an empty array.
  EXPECT_EQ(top[0]["children"][0]["children"], Json::array());

  server.request(3, "textDocument/foldingRange", document_id(uri));
  auto folds = server.response(3);
  ASSERT_TRUE(folds);
  EXPECT_EQ((*folds)["result"], (Json{{{"startLine", 0}, {"endLine", 3}},
                                      {{"startLine", 1}, {"endLine", 3}},
                                      {{"startLine", 2}, {"endLine", 3}}}));

  server.request(4, "textDocument/semanticTokens/full", document_id(uri));
  auto tokens = server.response(4);
  ASSERT_TRUE(tokens);
  // Five numbers a token: `<3`, `<3<3`, the two `~`, then the link two columns after the second
  // `~`, 16 units long and of type 4.
  EXPECT_EQ((*tokens)["result"]["data"],
            (Json{0, 0, 2, 0, 0, 1, 0, 4, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 2, 16, 4, 0}));

  server.request(5, "textDocument/hover",
                 {{"textDocument", {{"uri", uri}}}, {"position", position(3, 4)}});
  auto hover = server.response(5);
  ASSERT_TRUE(hover);
  EXPECT_EQ((*hover)["result"]["contents"],
            (Json{{"kind", "markdown"}, {"value", "Link to `h`\n\nAlt text: alt"}}));
  EXPECT_EQ((*hover)["result"]["range"], range(position(3, 2), position(3, 18)));

  // On the heading marker there is nothing to show, and the answer is a null result, not an error.
  server.request(6, "textDocument/hover",
                 {{"textDocument", {{"uri", uri}}}, {"position", position(0, 1)}});
  auto nothing = server.response(6);
  ASSERT_TRUE(nothing);
  EXPECT_EQ((*nothing)["result"], nullptr);

  // A document that was never opened has nothing to show.
  server.request(7, "textDocument/documentSymbol", document_id("file:///other.zv"));
  auto unknown = server.response(7);
  ASSERT_TRUE(unknown);
  EXPECT_EQ((*unknown)["result"], nullptr);
}

// All 100000 spans stand on one line with characters outside ASCII. If each column were counted
// anew from the line's start, the work would grow with the square of the length and run into the
// time limits.
TEST(DocumentRequests, ALargeDocumentIsAnsweredWhole) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  std::string text;
  const std::size_t spans = 100000;
  for (std::size_t i = 0; i < spans; ++i) text += smile + " _b_ ";  // one long non-ASCII line
  text += "\n";
  server.notify("textDocument/didOpen", document_item("file:///big.zv", text));
  auto published = server.notification("textDocument/publishDiagnostics", 60s);
  ASSERT_TRUE(published);
  EXPECT_EQ((*published)["params"]["diagnostics"], Json::array());
  server.request(2, "textDocument/semanticTokens/full", document_id("file:///big.zv"));
  auto tokens = server.response(2, 60s);
  ASSERT_TRUE(tokens);
  const Json& data = (*tokens)["result"]["data"];
  // The emoji and the blanks give no token, so there is exactly one for each bold span, five
  // numbers each.
  ASSERT_EQ(data.size(), 5 * spans);
  // Index 5 * 99999 + 1 is the start delta of the last token. A span takes 2 + 1 + 3 + 1 = 7
  // UTF-16 units.
  EXPECT_EQ(data[5 * (spans - 1) + 1], 7);  // each span starts seven UTF-16 units after the last
}

TEST(CodeActions, EveryFixOfTheSharedTableAndNoneForAGoodDocument) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  const std::vector<SharedCase> cases = text_cases();
  // Incremented before each use, so that no two requests of the session share an id and each
  // answer can be matched to its case.
  int id = 1;
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const SharedCase& c = cases[index];
    SCOPED_TRACE(c.name);
    const std::string uri = "file:///fix" + std::to_string(index) + ".zv";
    server.notify("textDocument/didOpen", document_item(uri, c.source));
    ASSERT_TRUE(server.notification("textDocument/publishDiagnostics"));
    // The whole document: every fix of every error is offered.
    server.request(++id, "textDocument/codeAction",
                   {{"textDocument", {{"uri", uri}}},
                    {"range", range(position(0, 0), position(1u << 20, 0))},
                    {"context", {{"diagnostics", Json::array()}}}});
    const auto answer = server.response(id);
    ASSERT_TRUE(answer);
    // The expected counts come from the table: all fixes of all errors, and those marked
    // preferred. An error without `fixes` adds nothing.
    std::size_t fixes = 0;
    std::size_t preferred = 0;
    for (const Json& d : c.diagnostics) {
      for (const Json& fix : d.value("fixes", Json::array())) {
        ++fixes;
        preferred += fix.value("preferred", false) ? 1 : 0;
      }
    }
    std::size_t quickfixes = 0;
    for (const Json& action : (*answer)["result"]) {
      // Each quickfix names the one diagnostic it solves and edits this document. An action of
      // another kind can only be the fix-all.
      if (action["kind"] == "quickfix") {
        ++quickfixes;
        EXPECT_EQ(action["diagnostics"].size(), 1u);
        EXPECT_TRUE(action["edit"]["changes"].contains(uri));
      } else {
        EXPECT_EQ(action["kind"], "source.fixAll.zorvi");
        // An upper bound only: the fix-all may carry fewer edits than there are preferred fixes,
        // but not more.
        EXPECT_LE(action["edit"]["changes"][uri].size(), preferred);
      }
    }
    // The count is compared after the loop, so a fix that was not offered fails the case just as a
    // surplus one does.
    EXPECT_EQ(quickfixes, fixes);
  }
  server.notify("textDocument/didOpen", document_item("file:///good.zv", "<3 fine\n"));
  ASSERT_TRUE(server.notification("textDocument/publishDiagnostics"));
  server.request(++id, "textDocument/codeAction",
                 {{"textDocument", {{"uri", "file:///good.zv"}}},
                  {"range", range(position(0, 0), position(0, 3))},
                  {"context", {{"diagnostics", Json::array()}, {"only", {"quickfix"}}}}});
  const auto none = server.response(id);
  ASSERT_TRUE(none);
  // With nothing to fix the result is an empty array, not null.
  EXPECT_EQ((*none)["result"], Json::array());
}

TEST(Completion, ReferencesAfterAmpersandAndSnippetsWhereTextStarts) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  const std::string uri = "file:///complete.zv";
  server.notify("textDocument/didOpen",
                document_item(uri, smile + " costs 5 &lp\n\n~ li\nsome text\n  \n"));
  ASSERT_TRUE(server.notification("textDocument/publishDiagnostics"));
  // Returns the completion items at a position. An assertion that returns early cannot be used in
  // a lambda with a result, so a missing answer is recorded as a failure and an empty array is
  // returned to let the test go on.
  auto complete = [&](int id, std::size_t line, std::size_t character) {
    server.request(id, "textDocument/completion",
                   {{"textDocument", {{"uri", uri}}}, {"position", position(line, character)}});
    const auto answer = server.response(id);
    EXPECT_TRUE(answer);
    return answer ? (*answer)["result"]["items"] : Json::array();
  };

  // After "&lp" (the 😀 is two UTF-16 units): the eleven references, each with its character,
  // replacing what was typed of it.
  const Json references = complete(2, 0, 14);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"&num;", "#"},  {"&dollar;", "$"}, {"&percnt;", "%"}, {"&lpar;", "("},
      {"&rpar;", ")"}, {"&ast;", "*"},    {"&lt;", "<"},     {"&gt;", ">"},
      {"&lsqb;", "["}, {"&rsqb;", "]"},   {"&lowbar;", "_"}};
  // The typed `lp` does not narrow the list: all eleven come back in this order, and picking the
  // match is left to the editor.
  ASSERT_EQ(references.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(references[i]["label"], expected[i].first);
    EXPECT_EQ(references[i]["detail"], expected[i].second);
    // Format 1 is plain text. The edit's range starts at the `&` in column 2 + 9 = 11, so
    // accepting an item replaces `&lp` instead of adding behind it.
    EXPECT_EQ(references[i]["insertTextFormat"], 1);
    EXPECT_EQ(references[i]["textEdit"], (Json{{"range", range(position(0, 11), position(0, 14))},
                                               {"newText", expected[i].first}}));
  }

  auto labels = [](const Json& items) {
    std::vector<std::string> names;
    for (const Json& item : items) names.push_back(item["label"]);
    return names;
  };
  // At the start of an empty line: the four snippets; the link's is the one writers know.
  const Json snippets = complete(3, 1, 0);
  EXPECT_EQ(labels(snippets), (std::vector<std::string>{"code", "image", "link", "heading"}));
  // Format 2 marks a snippet; without it an editor would insert the `${1:...}` placeholders
  // literally.
  for (const Json& item : snippets) EXPECT_EQ(item["insertTextFormat"], 2);
  EXPECT_EQ(snippets[2]["textEdit"]["newText"], ">(%[${1:alt}][${2:text}][${3:href}])<");
  EXPECT_EQ(snippets[3]["textEdit"]["newText"], "<3 ${1:heading}");
  // In a list item, after the word begun there: no heading, which must start its line.
  const Json in_item = complete(4, 2, 4);
  EXPECT_EQ(labels(in_item), (std::vector<std::string>{"code", "image", "link"}));
  // The edit replaces the word already begun, `li` in columns 2 to 4, and leaves the `~ ` before
  // it alone.
  EXPECT_EQ(in_item[0]["textEdit"]["range"], range(position(2, 2), position(2, 4)));
  // In the middle of text, and after blanks: nothing, and the snippets.
  EXPECT_EQ(complete(5, 3, 9), Json::array());
  // Three and not four: behind two blanks the heading is left out, as it is inside a list item.
  EXPECT_EQ(labels(complete(6, 4, 2)).size(), 3u);
}

TEST(SemanticTokens, DeltasAndRangesFollowTheDocument) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  const std::string uri = "file:///tokens.zv";
  std::string text;
  for (int i = 0; i < 30; ++i) text += "<3 h _b_\n~ <c> *i*\n";
  server.notify("textDocument/didOpen", document_item(uri, text));
  ASSERT_TRUE(server.notification("textDocument/publishDiagnostics"));
  // Sends a request and returns its result, or a null value after recording a failure when no
  // answer comes.
  auto ask = [&](int id, const std::string& method, Json params) {
    server.request(id, method, std::move(params));
    const auto answer = server.response(id);
    EXPECT_TRUE(answer);
    return answer ? (*answer)["result"] : Json();
  };
  const Json full = ask(2, "textDocument/semanticTokens/full", document_id(uri));
  // The result id is what a later delta request refers to, so it has to be there before the change
  // is made.
  ASSERT_TRUE(full["resultId"].is_string());

  // Bold text made italic in the middle line of the document.
  server.notify("textDocument/didChange",
                {{"textDocument", {{"uri", uri}, {"version", 2}}},
                 {"contentChanges",
                  {{{"range", range(position(30, 5), position(30, 8))}, {"text", "*b*"}}}}});
  ASSERT_TRUE(server.notification("textDocument/publishDiagnostics"));
  const Json delta =
      ask(3, "textDocument/semanticTokens/full/delta",
          {{"textDocument", {{"uri", uri}}}, {"previousResultId", full["resultId"]}});
  // The whole tokens after the change serve as the reference that the patched old data must equal.
  const Json fresh = ask(4, "textDocument/semanticTokens/full", document_id(uri));
  ASSERT_EQ(delta["edits"].size(), 1u);
  EXPECT_NE(delta["resultId"], full["resultId"]);
  // From here the test acts as the editor and applies the edit to its old data. `start` and
  // `deleteCount` count numbers in the flat array, not tokens.
  std::vector<std::uint32_t> data = full["data"];
  const Json& e = delta["edits"][0];
  const auto at = data.begin() + e["start"].get<std::ptrdiff_t>();
  data.erase(at, at + e["deleteCount"].get<std::ptrdiff_t>());
  const std::vector<std::uint32_t> inserted = e["data"];
  // The position is computed again from begin(), because erase has invalidated the iterator `at`.
  data.insert(data.begin() + e["start"].get<std::ptrdiff_t>(), inserted.begin(), inserted.end());
  EXPECT_EQ(Json(data), fresh["data"]);
  // Ten numbers would be two whole tokens. Positions are relative and the new text is as long as
  // the old, so the tokens after it stay as they were.
  EXPECT_LT(e["data"].size(), 10u);  // only the changed token is sent again

  // A result id the server no longer holds gets the whole tokens.
  const Json unknown = ask(5, "textDocument/semanticTokens/full/delta",
                           {{"textDocument", {{"uri", uri}}}, {"previousResultId", "old"}});
  // The answer then carries `data` in place of `edits`, so an editor has to be ready for either
  // form.
  EXPECT_EQ(unknown["data"], fresh["data"]);

  // A range: the tokens of its lines alone, the first one placed from the document's start.
  const Json lines =
      ask(6, "textDocument/semanticTokens/range",
          {{"textDocument", {{"uri", uri}}}, {"range", range(position(30, 0), position(32, 0))}});
  // Without a result id, the tokens of a range cannot serve as the base of a later delta.
  EXPECT_FALSE(lines.contains("resultId"));
  const std::vector<std::uint32_t> all = fresh["data"];
  std::vector<std::uint32_t> expected;
  std::size_t line = 0;
  for (std::size_t i = 0; i < all.size(); i += 5) {
    // The line delta has to be added before a token is skipped, or all lines after it would come
    // out too low.
    line += all[i];
    if (line < 30 || line >= 32) continue;
    expected.insert(expected.end(), all.begin() + i, all.begin() + i + 5);
    // True only just after the first token is kept. Its line delta counted from a token that is
    // left out, so it is replaced by the absolute line; its column needs no change, as it is the
    // first token of its line.
    if (expected.size() == 5) expected[0] = 30;
  }
  EXPECT_EQ(lines["data"], Json(expected));
}

TEST(DocumentSync, ALoneSurrogateEscapeIsReadAsAReplacementCharacter) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  server.notify("textDocument/didOpen", document_item("file:///half.zv", "<3 a\n"));
  ASSERT_TRUE(server.notification("textDocument/publishDiagnostics"));
  // An editor cut 😀 in two: the change holds its first half alone.
  server.send_raw(
      framed(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)"
             R"({"uri":"file:///half.zv","version":2},"contentChanges":[{"range":{"start":)"
             R"({"line":0,"character":4},"end":{"line":0,"character":4}},"text":"\ud83d_"}]}})"));
  const auto published = server.notification("textDocument/publishDiagnostics");
  ASSERT_TRUE(published);
  // Version 2 shows that the change was applied and not rejected as invalid JSON.
  EXPECT_EQ((*published)["params"]["version"], 2);
  // The `_` after U+FFFD (one UTF-16 unit) opens bold text that is never closed.
  const Json errors = errors_of(*published);
  ASSERT_EQ(errors.size(), 1u);
  ASSERT_TRUE(errors[0].contains("relatedInformation"));
  // The text is now `<3 a`, U+FFFD and `_`: the replacement character takes column 4, so the
  // opening `_` lies in columns 5 to 6.
  EXPECT_EQ(errors[0]["relatedInformation"][0]["location"]["range"],
            range(position(0, 5), position(0, 6)));
  server.request(2, "textDocument/documentSymbol", document_id("file:///half.zv"));
  const auto symbols = server.response(2);
  ASSERT_TRUE(symbols);
  // The heading's visible text ends where its broken bold text begins.
  EXPECT_EQ((*symbols)["result"][0]["name"], "a\xEF\xBF\xBD");
}

TEST(DocumentSync, BlankBuffersAreInformationNotErrors) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  for (const std::string text : {"", "\n", "\r\n\n"}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    server.notify("textDocument/didOpen", document_item("file:///new.zv", text));
    const auto published = server.notification("textDocument/publishDiagnostics");
    ASSERT_TRUE(published);
    // The message, and its hint beside it: both for information.
    const Json& diagnostics = (*published)["params"]["diagnostics"];
    // Without this check an empty list would pass the loop below without testing anything.
    ASSERT_FALSE(diagnostics.empty());
    for (const Json& d : diagnostics) EXPECT_EQ(d["severity"], 3);
  }
  // Text that is not blank is an error as before.
  server.notify("textDocument/didOpen", document_item("file:///new.zv", "a ]\n"));
  const auto published = server.notification("textDocument/publishDiagnostics");
  ASSERT_TRUE(published);
  EXPECT_EQ(errors_of(*published).size(), 1u);
}

// Request 2 is overtaken by a change to its document and request 3 by its own cancellation. Both
// still have to be answered, each with its own error code, since an editor waits for an answer to
// every request.
TEST(Staleness, ARequestBehindAChangeIsContentModifiedAndACancelledOneIsCancelled) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  // A large document with many errors keeps the server busy with its diagnostics while the
  // messages behind it arrive.
  std::string text;
  while (text.size() < (4u << 20)) text += "a ] b _c\n";
  server.notify("textDocument/didOpen", document_item("file:///busy.zv", text));
  const std::string tokens =
      R"({"jsonrpc":"2.0","id":2,"method":"textDocument/semanticTokens/full",)"
      R"("params":{"textDocument":{"uri":"file:///busy.zv"}}})";
  const std::string change =
      R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)"
      R"({"uri":"file:///busy.zv","version":2},"contentChanges":[{"text":"<3 new\n"}]}})";
  const std::string symbols = R"({"jsonrpc":"2.0","id":3,"method":"textDocument/documentSymbol",)"
                              R"("params":{"textDocument":{"uri":"file:///busy.zv"}}})";
  const std::string cancel = R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":3}})";
  // One write puts all four frames behind the large didOpen. Their order matters: the change must
  // follow request 2 to make it stale, and the cancellation must follow request 3 and name its id.
  server.send_raw(framed(tokens) + framed(change) + framed(symbols) + framed(cancel));
  const auto stale = server.response(2, 60s);
  ASSERT_TRUE(stale);
  // The protocol's code for content modified; -32800 below is the one for a cancelled request.
  EXPECT_EQ((*stale)["error"]["code"], -32801);
  const auto cancelled = server.response(3, 60s);
  ASSERT_TRUE(cancelled);
  EXPECT_EQ((*cancelled)["error"]["code"], -32800);
  // The change itself was applied, and what comes after it is answered.
  server.request(4, "textDocument/documentSymbol", document_id("file:///busy.zv"));
  const auto answer = server.response(4);
  ASSERT_TRUE(answer);
  // The heading comes from the change's text, so the stale request was dropped but not the change
  // behind it.
  EXPECT_EQ((*answer)["result"][0]["name"], "new");
}

struct ErrorCase {
  const char* name;
  std::string frame;  // the bytes sent
  // The id the answer must carry: null where the message has no usable id of its own, as with
  // broken JSON or a batch.
  Json id;
  // The JSON-RPC codes: -32700 for unreadable JSON, -32600 for an invalid request, -32601 for an
  // unknown method and -32602 for bad params.
  int code;
};

TEST(Robustness, MalformedMessagesGetTheirErrorsAndTheServerGoesOn) {
  const ErrorCase cases[] = {
      {"invalid JSON", framed("{\"jsonrpc\":\"2.0\",\"id\":"), nullptr, -32700},
      {"empty body", framed(""), nullptr, -32700},
      {"a batch", framed("[{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"shutdown\"}]"), nullptr,
       -32600},
      {"no jsonrpc", framed(R"({"id":10,"method":"shutdown"})"), 10, -32600},
      {"unknown method", framed(R"({"jsonrpc":"2.0","id":11,"method":"textDocument/rename"})"), 11,
       -32601},
      {"a $/ request", framed(R"({"jsonrpc":"2.0","id":12,"method":"$/progress"})"), 12, -32601},
      {"params of the wrong shape",
       framed(R"({"jsonrpc":"2.0","id":13,"method":"textDocument/documentSymbol","params":5})"), 13,
       -32602},
      {"position of the wrong shape",
       framed(
           R"({"jsonrpc":"2.0","id":14,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///a"},"position":{"line":-1,"character":0}}})"),
       14, -32602},
      {"initialize twice",
       framed(R"({"jsonrpc":"2.0","id":15,"method":"initialize","params":{"capabilities":{}}})"),
       15, -32600},
      // The header is unusable and skipped; the frame after it is answered.
      {"bad Content-Length, then a good frame",
       "Content-Length: twelve\r\n\r\n{}" +
           framed(R"({"jsonrpc":"2.0","id":16,"method":"textDocument/rename"})"),
       16, -32601},
      {"stray bytes, then a good frame",
       "garbage\r\n\r\nmore" + framed(R"({"jsonrpc":"2.0","id":17,"method":"x"})"), 17, -32601},
  };
  // One server takes all cases in turn. The batch and the message without `jsonrpc` both ask for a
  // shutdown that must not take effect, or the later cases would get -32600 instead of their own
  // codes.
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.send_raw(c.frame);
    // Takes the next message whatever its id, so each bad frame must give exactly one answer; a
    // surplus one would be read as the answer to the next case.
    auto answer = server.receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["jsonrpc"], "2.0");
    EXPECT_EQ((*answer)["id"], c.id);
    EXPECT_EQ((*answer)["error"]["code"], c.code);
  }
  // Notifications that are unknown, of the wrong shape or "$/" ones get no answer at all: the
  // next message out is the answer to the shutdown after them.
  server.notify("$/cancelRequest", {{"id", 3}});
  server.notify("workspace/didChangeConfiguration", Json::object());
  server.notify("textDocument/didOpen", {{"textDocument", {{"uri", 5}}}});
  server.notify("textDocument/didChange", Json::array());
  server.request(20, "shutdown", nullptr);
  auto answer = server.receive();
  ASSERT_TRUE(answer);
  // The whole message is compared: had any of the four notifications been answered, that answer
  // would have been received here instead.
  EXPECT_EQ(*answer, (Json{{"jsonrpc", "2.0"}, {"id", 20}, {"result", nullptr}}));
}

// -32002 is the code for a server not yet initialized, and shutdown gets it too. Taking the next
// message with receive() also shows that the early didOpen published no diagnostics.
TEST(Robustness, BeforeInitializeRequestsFailAndNotificationsAreDropped) {
  ServerProcess server = start();
  server.notify("textDocument/didOpen", document_item("file:///early.zv", "a _b\n"));
  server.request(1, "textDocument/documentSymbol", document_id("file:///early.zv"));
  auto answer = server.receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["id"], 1);
  EXPECT_EQ((*answer)["error"]["code"], -32002);
  server.request(2, "shutdown", nullptr);
  answer = server.receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["error"]["code"], -32002);

  server.request(3, "initialize", {{"capabilities", Json::object()}});
  ASSERT_TRUE(server.response(3));
  // The early didOpen was dropped: the document is unknown.
  server.request(4, "textDocument/documentSymbol", document_id("file:///early.zv"));
  answer = server.receive();
  ASSERT_TRUE(answer);
  // The earlier refusals left no mark: initialize succeeded, and an unknown document gives a null
  // result as usual.
  EXPECT_EQ(*answer, (Json{{"jsonrpc", "2.0"}, {"id", 4}, {"result", nullptr}}));
}

TEST(Robustness, InitializeWithParamsOfTheWrongShape) {
  ServerProcess server = start();
  // A string stands where the params object belongs. The request fails with invalid params and
  // must not count as the one initialize a session may have.
  server.request(1, "initialize", "capabilities");
  auto answer = server.receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["error"]["code"], -32602);
  ASSERT_TRUE(server.initialize());  // still uninitialized, so a good initialize works
}

TEST(Robustness, HugeContentLengthWithAShortBodyThenTheEnd) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  // Only 16 bytes of the announced body follow, so it is the end of the input that has to release
  // the server from waiting for the rest.
  server.send_raw("Content-Length: 99999999999999\r\n\r\n{\"jsonrpc\":\"2.0\"");
  server.close_input();
  EXPECT_EQ(server.wait_exit(), 1);  // the input ended without shutdown
  // The cut-off message gets no answer, not even a parse error.
  EXPECT_FALSE(server.receive(100ms));
}

// The input ends inside the header's name, before any message. The server must stop with status 1,
// as the input ended without a shutdown, and not wait for more.
TEST(Robustness, HeaderCutOffByTheEnd) {
  ServerProcess server = start();
  server.send_raw("Content-Len");
  server.close_input();
  EXPECT_EQ(server.wait_exit(), 1);
}

TEST(Lifecycle, ExitAfterShutdownIsZero) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  server.request(2, "shutdown", nullptr);
  auto answer = server.response(2);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["result"], nullptr);
  // After shutdown, requests are invalid and notifications other than exit are dropped.
  server.request(3, "textDocument/documentSymbol", document_id("file:///a.zv"));
  answer = server.response(3);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["error"]["code"], -32600);
  // The text holds an error, so if this didOpen were handled, diagnostics would be published and
  // the last check of the test would receive them.
  server.notify("textDocument/didOpen", document_item("file:///a.zv", "]"));
  server.notify("exit", nullptr);
  // Status 0 depends on the shutdown request before the exit; the tests below leave it out and get
  // 1.
  EXPECT_EQ(server.wait_exit(), 0);
  EXPECT_FALSE(server.receive(100ms));
}

TEST(Lifecycle, ExitWithoutShutdownIsOne) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  server.notify("exit", nullptr);
  EXPECT_EQ(server.wait_exit(), 1);
}

// The refusal of messages before initialize does not extend to exit, which still ends the process.
TEST(Lifecycle, ExitBeforeInitializeIsOne) {
  ServerProcess server = start();
  server.notify("exit", nullptr);
  EXPECT_EQ(server.wait_exit(), 1);
}

// Closing the input acts like an exit notification: the status is 0 because shutdown came first,
// where the tests above that close the input without it get 1.
TEST(Lifecycle, EndOfInputAfterShutdownIsZero) {
  ServerProcess server = start();
  ASSERT_TRUE(server.initialize());
  server.request(2, "shutdown", nullptr);
  ASSERT_TRUE(server.response(2));
  server.close_input();
  EXPECT_EQ(server.wait_exit(), 0);
}

// Binary mode keeps line ends as they were written, for an exact comparison. A file that cannot be
// opened reads as empty text.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each case fixes standard output, standard error and the status exactly. A rejected argument
// leaves standard output empty, since that stream belongs to the protocol, and ends with status 2.
TEST(CommandLine, VersionHelpAndArguments) {
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    std::string error;
    int status;
  };
  const Case cases[] = {
      {{"--version"}, "zorvi-language-server 0.3.0\n", "", 0},
      {{"-v"}, "zorvi-language-server 0.3.0\n", "", 0},
      {{"--help"},
       "usage: zorvi-language-server [--stdio]\n"
       "Speaks the Language Server Protocol on standard input and output; an editor starts it.\n",
       "",
       0},
      {{"--port=1"}, "", "zorvi-language-server: unknown argument \"--port=1\" (try --help)\n", 2},
  };
  // Standard error goes to a file so that it can be checked apart from the output read through the
  // pipe.
  const std::string error_path = ::testing::TempDir() + "language_server_stderr";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    ServerProcess server(ZORVI_LANGUAGE_SERVER, c.arguments, error_path);
    EXPECT_EQ(server.all_output(), c.output);
    EXPECT_EQ(server.wait_exit(), c.status);
    // The file is read only after the process has ended, when all it had to say has been written.
    EXPECT_EQ(read_all(error_path), c.error);
  }
  std::remove(error_path.c_str());
}

// The other sessions start without arguments; this one shows that naming the transport leads
// through the same lifecycle to status 0.
TEST(CommandLine, StdioIsTheDefaultTransport) {
  ServerProcess server(ZORVI_LANGUAGE_SERVER, {"--stdio"});
  ASSERT_TRUE(server.initialize());
  server.request(2, "shutdown", nullptr);
  ASSERT_TRUE(server.response(2));
  server.notify("exit", nullptr);
  EXPECT_EQ(server.wait_exit(), 0);
}

}  // namespace
}  // namespace zorvi::testing

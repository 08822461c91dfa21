// Reading LSP parameters and writing LSP results.
#include "protocol/lsp_types.hpp"

#include <string_view>
#include <utility>

#include "logic/semantic_tokens.hpp"
#include "protocol/json_text.hpp"
#include "zorvi/zorvi.h"

namespace zorvi::language_server::protocol {

namespace {

using support::fail;
using support::Result;

// "\"key\" must be ...", built by appending: GCC 12 warns falsely (-Wrestrict) on operator+.
std::string field_problem(std::string_view key, std::string_view expectation) {
  std::string problem = "\"";
  problem.append(key).append("\" ").append(expectation);
  return problem;
}

// Returns nullptr both when the value is not an object and when the key is missing, so callers can
// step down through nested JSON without checking each level's type. A key whose value is JSON null
// counts as present and gives a pointer to that null. The pointer leads into the object passed in
// and lasts no longer than that object does.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

Result<std::string> string_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value || !value->is_string()) return fail(field_problem(key, "must be a string"));
  return value->get<std::string>();
}

Result<std::size_t> unsigned_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  // The parser stores a whole number without a minus sign as unsigned, so 3 passes while -1, 3.0
  // and "3" are refused. A missing key gets the same message as a wrong type.
  if (!value || !value->is_number_unsigned()) {
    return fail(field_problem(key, "must be a non-negative integer"));
  }
  return value->get<std::size_t>();
}

Result<std::int64_t> integer_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  // Accepts signed and unsigned numbers, but an unsigned one above INT64_MAX has no int64_t value:
  // 9223372036854775808 is refused here rather than turning negative in the conversion below.
  if (!value || !value->is_number_integer() ||
      (value->is_number_unsigned() && value->get<std::uint64_t>() > INT64_MAX)) {
    return fail(field_problem(key, "must be an integer"));
  }
  return value->get<std::int64_t>();
}

// Hands back a pointer into the parameters instead of a copy, so the parameters must outlive every
// use of the result.
Result<const Json*> object_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value || !value->is_object()) return fail(field_problem(key, "must be an object"));
  return value;
}

Result<TextPosition> read_position(const Json& object) {
  auto line = unsigned_member(object, "line");
  // The error is passed on unchanged here and in the readers below, so the client sees the name of
  // the innermost field that failed: a range whose start has no line reports "line", not "range"
  // or "start".
  if (!line) return std::move(line).take_error();
  auto character = unsigned_member(object, "character");
  if (!character) return std::move(character).take_error();
  return TextPosition{line.value(), character.value()};
}

// Checks only the shape of the two ends. Their order and whether they lie inside the document are
// not looked at here, as no document is at hand.
Result<TextRange> read_range(const Json& object) {
  auto start = object_member(object, "start");
  if (!start) return std::move(start).take_error();
  auto end = object_member(object, "end");
  if (!end) return std::move(end).take_error();
  auto start_position = read_position(*start.value());
  if (!start_position) return std::move(start_position).take_error();
  auto end_position = read_position(*end.value());
  if (!end_position) return std::move(end_position).take_error();
  return TextRange{start_position.value(), end_position.value()};
}

Result<const Json*> text_document(const Json& params) {
  return object_member(params, "textDocument");
}

Result<ContentChange> read_change(const Json& object) {
  if (!object.is_object()) return fail("a content change must be an object");
  auto text = string_member(object, "text");
  if (!text) return std::move(text).take_error();
  ContentChange change;
  change.text = std::move(text).value();
  // In LSP a change without a range replaces the whole text, so a missing range is a valid case
  // and not an error. A range that is present but malformed, null included, fails the change.
  if (const Json* range = member(object, "range")) {
    auto read = read_range(*range);
    if (!read) return std::move(read).take_error();
    change.range = read.value();
  }
  return change;
}

Json position_json(TextPosition position) {
  return Json{{"line", position.line}, {"character", position.character}};
}

Json range_json(TextRange range) {
  return Json{{"start", position_json(range.start)}, {"end", position_json(range.end)}};
}

// LSP's SymbolKind.String, which editors show for headings of prose documents.
constexpr int string_symbol_kind = 15;
// LSP's DiagnosticSeverity.
constexpr int error_severity = 1;
constexpr int information_severity = 3;
// LSP's CompletionItemKind and InsertTextFormat.
constexpr int constant_item_kind = 21;
constexpr int snippet_item_kind = 15;
constexpr int plain_text_format = 1;
constexpr int snippet_format = 2;

// The same shape as range_json, written as text for the results that are built without a JSON
// tree. The last two braces close the end position and then the range itself, so a change to one
// of the two functions belongs in the other too.
void write_range(JsonText& out, TextRange range) {
  out.raw(R"({"start":{"line":)").number(range.start.line);
  out.raw(R"(,"character":)").number(range.start.character);
  out.raw(R"(},"end":{"line":)").number(range.end.line);
  out.raw(R"(,"character":)").number(range.end.character).raw("}}");
}

Json location_json(const std::string& uri, TextRange range) {
  return Json{{"uri", uri}, {"range", range_json(range)}};
}

// Any severity other than error is reported as information. A note becomes related information at
// its own range, under the same URI, because LSP wants a full location there even within one
// document.
Json diagnostic_json(const std::string& uri, const DocumentDiagnostic& diagnostic) {
  Json item{
      {"range", range_json(diagnostic.range)},
      {"severity", diagnostic.severity == Severity::error ? error_severity : information_severity},
      {"source", "zorvi"},
      {"message", diagnostic.message}};
  if (!diagnostic.code.empty()) item["code"] = diagnostic.code;
  if (diagnostic.note) {
    item["relatedInformation"] =
        Json::array({Json{{"location", location_json(uri, diagnostic.note->range)},
                          {"message", diagnostic.note->message}}});
  }
  return item;
}

// The hint of an error as a diagnostic of its own, where the note places it.
Json hint_json(const std::string& uri, const DocumentDiagnostic& diagnostic) {
  // The note is read without a check, so it must be set; publish_diagnostics tests it before
  // calling. The roles are swapped compared with diagnostic_json: the note gives the range and
  // message, and the error it belongs to becomes the related information, so an editor can lead
  // from either one to the other.
  Json item{
      {"range", range_json(diagnostic.note->range)},
      {"severity", information_severity},
      {"source", "zorvi"},
      {"message", diagnostic.note->message},
      {"relatedInformation", Json::array({Json{{"location", location_json(uri, diagnostic.range)},
                                               {"message", diagnostic.message}}})}};
  if (!diagnostic.code.empty()) item["code"] = diagnostic.code;
  return item;
}

Json text_edit_json(const DocumentFix& fix) {
  return Json{{"range", range_json(fix.range)}, {"newText", fix.replacement}};
}

// Whether a client that asked for `only` these kinds wants an action of this kind: a kind
// asked for covers itself and the kinds under it ("source" covers "source.fixAll.zorvi").
bool wanted(const std::optional<std::vector<std::string>>& only, std::string_view kind) {
  // No filter at all wants every kind, whereas an empty list runs through the loop without a match
  // and wants none.
  if (!only) return true;
  for (const std::string& asked : *only) {
    // The dot test keeps a match on whole segments. For the kind "source.fixAll.zorvi", asking for
    // "source" matches because the character at index 6 is a dot; asking for "source.fix" does
    // not, because the character at index 10 is "A".
    if (kind == asked || (kind.size() > asked.size() && kind.substr(0, asked.size()) == asked &&
                          kind[asked.size()] == '.')) {
      return true;
    }
  }
  return false;
}

// Keeps the order of the names, which matters for the legend: a token refers to its type by index
// and to its modifiers by bit position in these lists.
Json names_json(const auto& names) {
  Json list = Json::array();
  for (const std::string_view name : names) list.push_back(std::string(name));
  return list;
}

}  // namespace

Result<PositionEncoding> read_initialize(const Json& params) {
  if (!params.is_object()) return fail("the parameters must be an object");
  // Capabilities the server does not understand are not an error: only a usable offer counts.
  const Json* general = member(params, "capabilities");
  // The variable names lag one level behind the keys: general holds the "capabilities" object and
  // offers holds its "general" member. A missing level yields nullptr and ends in the UTF-16
  // default, which is what LSP assumes when nothing is offered.
  const Json* offers = general ? member(*general, "general") : nullptr;
  const Json* encodings = offers ? member(*offers, "positionEncodings") : nullptr;
  if (!encodings || !encodings->is_array()) return PositionEncoding::utf16;
  bool utf32 = false;
  // The server's preference decides, not the client's order. UTF-8 wins as soon as it is seen, but
  // UTF-32 is only remembered, since UTF-8 may still follow: ["utf-32", "utf-8"] gives UTF-8 and
  // ["utf-16", "utf-32"] gives UTF-32. Entries that are not strings compare unequal and are passed
  // over.
  for (const Json& offer : *encodings) {
    if (offer == "utf-8") return PositionEncoding::utf8;
    if (offer == "utf-32") utf32 = true;
  }
  return utf32 ? PositionEncoding::utf32 : PositionEncoding::utf16;
}

Result<OpenedDocument> read_did_open(const Json& params) {
  auto item = text_document(params);
  if (!item) return std::move(item).take_error();
  auto uri = string_member(*item.value(), "uri");
  if (!uri) return std::move(uri).take_error();
  auto version = integer_member(*item.value(), "version");
  if (!version) return std::move(version).take_error();
  auto text = string_member(*item.value(), "text");
  if (!text) return std::move(text).take_error();
  return OpenedDocument{std::move(uri).value(), version.value(), std::move(text).value()};
}

Result<ChangedDocument> read_did_change(const Json& params) {
  auto identifier = text_document(params);
  if (!identifier) return std::move(identifier).take_error();
  auto uri = string_member(*identifier.value(), "uri");
  if (!uri) return std::move(uri).take_error();
  auto version = integer_member(*identifier.value(), "version");
  if (!version) return std::move(version).take_error();
  const Json* changes = member(params, "contentChanges");
  if (!changes || !changes->is_array()) return fail("\"contentChanges\" must be an array");
  ChangedDocument changed{std::move(uri).value(), version.value(), {}};
  changed.changes.reserve(changes->size());
  // The order is kept because LSP defines each change against the text left by the one before it.
  // One malformed change fails the whole notification, so a caller never gets only part of the
  // list.
  for (const Json& object : *changes) {
    auto change = read_change(object);
    if (!change) return std::move(change).take_error();
    changed.changes.push_back(std::move(change).value());
  }
  return changed;
}

Result<std::string> read_document_uri(const Json& params) {
  auto identifier = text_document(params);
  if (!identifier) return std::move(identifier).take_error();
  return string_member(*identifier.value(), "uri");
}

Result<DocumentPosition> read_document_position(const Json& params) {
  auto uri = read_document_uri(params);
  if (!uri) return std::move(uri).take_error();
  auto position = object_member(params, "position");
  if (!position) return std::move(position).take_error();
  auto read = read_position(*position.value());
  if (!read) return std::move(read).take_error();
  return DocumentPosition{std::move(uri).value(), read.value()};
}

Result<DocumentRange> read_document_range(const Json& params) {
  auto uri = read_document_uri(params);
  if (!uri) return std::move(uri).take_error();
  auto range = object_member(params, "range");
  if (!range) return std::move(range).take_error();
  auto read = read_range(*range.value());
  if (!read) return std::move(read).take_error();
  return DocumentRange{std::move(uri).value(), read.value()};
}

Result<CodeActionRequest> read_code_action(const Json& params) {
  auto place = read_document_range(params);
  if (!place) return std::move(place).take_error();
  CodeActionRequest request{std::move(place.value().uri), place.value().range, std::nullopt};
  const Json* context = member(params, "context");
  const Json* only = context ? member(*context, "only") : nullptr;
  if (only && only->is_array()) {
    // Setting the list even when it stays empty keeps "no filter" apart from "a filter that names
    // nothing", which wanted() treats in opposite ways. Entries that are not strings are dropped,
    // so a list of only such entries asks for no action.
    request.only.emplace();
    for (const Json& kind : *only) {
      if (kind.is_string()) request.only->push_back(kind.get<std::string>());
    }
  }
  return request;
}

Result<std::string> read_previous_result_id(const Json& params) {
  return string_member(params, "previousResultId");
}

std::string encoding_name(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::utf8:
      return "utf-8";
    case PositionEncoding::utf32:
      return "utf-32";
    // UTF-16 leaves the switch for the return below it, so the function returns a name on every
    // path while the switch still lists each encoding.
    case PositionEncoding::utf16:
      break;
  }
  return "utf-16";
}

// The encoding given here is the one the client will count characters in from now on, so it must
// be the one used to read and write positions for the rest of the session.
Json initialize_result(PositionEncoding encoding) {
  Json legend{{"tokenTypes", names_json(token_type_names)},
              {"tokenModifiers", names_json(token_modifier_names)}};
  Json capabilities{
      {"positionEncoding", encoding_name(encoding)},
      // 2: incremental changes.
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
      {"documentSymbolProvider", true},
      {"foldingRangeProvider", true},
      {"semanticTokensProvider",
       {{"legend", std::move(legend)}, {"full", {{"delta", true}}}, {"range", true}}},
      {"hoverProvider", true},
      {"codeActionProvider", {{"codeActionKinds", Json::array({"quickfix", fix_all_kind})}}},
      {"completionProvider", {{"triggerCharacters", Json::array({"&"})}}},
  };
  return Json{
      {"capabilities", std::move(capabilities)},
      {"serverInfo", {{"name", "zorvi-language-server"}, {"version", ZORVI_VERSION_STRING}}}};
}

Json publish_diagnostics(const std::string& uri, std::optional<std::int64_t> version,
                         const std::vector<DocumentDiagnostic>& diagnostics) {
  // An empty list is still sent: a publication replaces the earlier one for the same URI, so this
  // is how problems that are gone disappear from the editor.
  Json list = Json::array();
  for (const DocumentDiagnostic& diagnostic : diagnostics) {
    list.push_back(diagnostic_json(uri, diagnostic));
    // The hint comes in addition to the related information of the error before it, so that the
    // place it points to is marked in the text as well.
    if (diagnostic.note && diagnostic.note_is_hint) list.push_back(hint_json(uri, diagnostic));
  }
  Json params{{"uri", uri}, {"diagnostics", std::move(list)}};
  if (version) params["version"] = *version;
  return transport::notification("textDocument/publishDiagnostics", std::move(params));
}

// The fix and diagnostic of each offer and the pointers in preferred are dereferenced without a
// check, so none may be null. Each edit is keyed by the URI in the "changes" object, as LSP's
// workspace edits require.
Json code_actions(const std::string& uri, const std::vector<OfferedFix>& offered,
                  const std::vector<const DocumentFix*>& preferred,
                  const std::optional<std::vector<std::string>>& only) {
  Json actions = Json::array();
  if (wanted(only, "quickfix")) {
    for (const OfferedFix& choice : offered) {
      actions.push_back(
          Json{{"title", choice.fix->description},
               {"kind", "quickfix"},
               {"diagnostics", Json::array({diagnostic_json(uri, *choice.diagnostic)})},
               {"isPreferred", choice.fix->preferred},
               {"edit", {{"changes", {{uri, Json::array({text_edit_json(*choice.fix)})}}}}}});
    }
  }
  // Offered only when there is something to apply. All the edits go into a single action, and LSP
  // reads their ranges against the text before any of them is applied, so the fixes passed in must
  // not overlap.
  if (!preferred.empty() && wanted(only, fix_all_kind)) {
    Json edits = Json::array();
    for (const DocumentFix* fix : preferred) edits.push_back(text_edit_json(*fix));
    actions.push_back(Json{{"title", "Apply every preferred fix"},
                           {"kind", fix_all_kind},
                           {"edit", {{"changes", {{uri, std::move(edits)}}}}}});
  }
  return actions;
}

Json completion_list(const std::vector<Completion>& items) {
  Json list = Json::array();
  for (const Completion& item : items) {
    const bool snippet = item.kind == Completion::Kind::snippet;
    // The text edit names the range to replace, so the editor does not fall back on its own idea
    // of the word at the cursor. The label serves as filter text, and the editor matches it
    // against what already stands in that range.
    list.push_back(
        Json{{"label", item.label},
             {"kind", snippet ? snippet_item_kind : constant_item_kind},
             {"detail", item.detail},
             {"labelDetails", {{"description", item.detail}}},
             {"filterText", item.label},
             {"insertTextFormat", snippet ? snippet_format : plain_text_format},
             {"textEdit", {{"range", range_json(item.replaced)}, {"newText", item.insert_text}}}});
  }
  // Declaring the list complete lets the client narrow it by itself as the user types on, without
  // a new request.
  return Json{{"isIncomplete", false}, {"items", std::move(list)}};
}

std::string document_symbols(const std::vector<OutlineSymbol>& symbols) {
  // The symbols come in preorder with their depth: each symbol's children array stays open
  // until a symbol of its depth or less comes.
  JsonText out;
  out.reserve(200 * symbols.size());  // about what a symbol takes
  out.raw("[");
  // Counts the symbols whose object and children array are written but not yet closed, which is
  // also the deepest level the next symbol can take.
  std::size_t open = 0;
  for (const OutlineSymbol& symbol : symbols) {
    // Depths 0, 1, 1, 0 run like this: the second symbol closes nothing and lands in the first
    // one's array, the third closes one level, and the fourth closes two. The minimum handles a
    // depth that skips levels: a first symbol of depth 2 finds nothing open and is written at the
    // top.
    for (const std::size_t depth = std::min(symbol.depth, open); open > depth; --open) {
      out.raw("]}");
    }
    // A sibling comes after another unless its array has just been opened.
    if (!out.ends_with('[')) out.raw(",");
    // LSP does not allow a symbol with an empty name, so a placeholder stands in for it.
    out.raw(R"({"name":)").string(symbol.name.empty() ? "(empty heading)" : symbol.name);
    out.raw(R"(,"kind":)").number(string_symbol_kind).raw(R"(,"range":)");
    write_range(out, symbol.range);
    out.raw(R"(,"selectionRange":)");
    write_range(out, symbol.selection_range);
    out.raw(R"(,"children":[)");
    ++open;
  }
  // The last symbol and its ancestors are still open here, since only a following symbol closes
  // them inside the loop.
  for (; open > 0; --open) out.raw("]}");
  out.raw("]");
  return out.take();
}

std::string folding_ranges(const std::vector<FoldingLines>& ranges) {
  JsonText out;
  out.reserve(32 * ranges.size());
  out.raw("[");
  for (std::size_t index = 0; index < ranges.size(); ++index) {
    if (index) out.raw(",");
    out.raw(R"({"startLine":)").number(ranges[index].start_line);
    out.raw(R"(,"endLine":)").number(ranges[index].end_line).raw("}");
  }
  out.raw("]");
  return out.take();
}

std::string semantic_tokens(const std::string& result_id, std::span<const std::uint32_t> data) {
  JsonText out;
  out.raw("{");
  // Without an id the client has nothing to name in a later delta request, so an empty one leaves
  // the member out instead of sending an empty string.
  if (!result_id.empty()) out.raw(R"("resultId":)").string(result_id).raw(",");
  out.raw(R"("data":)").array(data).raw("}");
  return out.take();
}

std::string semantic_tokens_delta(const std::string& result_id,
                                  std::span<const std::uint32_t> previous,
                                  std::span<const std::uint32_t> data) {
  // The delta is at most one edit: what both arrays share at the front and at the back is kept,
  // and everything between is replaced. The comparison goes by single numbers, not by tokens of
  // five, which LSP permits because its edits index the flat array.
  const std::size_t shorter = std::min(previous.size(), data.size());
  std::size_t prefix = 0;
  while (prefix < shorter && previous[prefix] == data[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix may only use what the prefix left over, or the two would overlap and the
  // subtractions below would wrap. From [1, 1] to [1, 1, 1] the prefix is 2, so the suffix stays 0
  // and the edit inserts one number at index 2.
  while (suffix < shorter - prefix &&
         previous[previous.size() - 1 - suffix] == data[data.size() - 1 - suffix]) {
    ++suffix;
  }
  JsonText out;
  out.raw(R"({"resultId":)").string(result_id).raw(R"(,"edits":[)");
  // The prefix reaches both ends only when the arrays are equal, and then the list of edits stays
  // empty. If one array merely continues the other, one of the two tests still holds and the edit
  // is written.
  if (prefix != previous.size() || prefix != data.size()) {
    // With ten numbers on each side that differ only at index 7, the prefix is 7 and the suffix 2,
    // so the edit starts at 7, deletes 10 - 7 - 2 = 1 number and inserts one.
    out.raw(R"({"start":)").number(prefix);
    out.raw(R"(,"deleteCount":)").number(previous.size() - prefix - suffix);
    out.raw(R"(,"data":)").array(data.subspan(prefix, data.size() - prefix - suffix)).raw("}");
  }
  out.raw("]}");
  return out.take();
}

Json hover(const std::optional<HoverText>& hover) {
  // Becomes a JSON null, LSP's answer for a position that has nothing to show.
  if (!hover) return nullptr;
  return Json{{"contents", {{"kind", "markdown"}, {"value", hover->markdown}}},
              {"range", range_json(hover->range)}};
}

}  // namespace zorvi::language_server::protocol

// Reading LSP parameters and writing LSP results.
#include "protocol/lsp_types.hpp"

#include <string_view>
#include <utility>

#include "logic/semantic_tokens.hpp"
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
  if (!value || !value->is_number_unsigned()) {
    return fail(field_problem(key, "must be a non-negative integer"));
  }
  return value->get<std::size_t>();
}

Result<std::int64_t> integer_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value || !value->is_number_integer() ||
      (value->is_number_unsigned() && value->get<std::uint64_t>() > INT64_MAX)) {
    return fail(field_problem(key, "must be an integer"));
  }
  return value->get<std::int64_t>();
}

Result<const Json*> object_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value || !value->is_object()) return fail(field_problem(key, "must be an object"));
  return value;
}

Result<TextPosition> read_position(const Json& object) {
  auto line = unsigned_member(object, "line");
  if (!line) return std::move(line).take_error();
  auto character = unsigned_member(object, "character");
  if (!character) return std::move(character).take_error();
  return TextPosition{line.value(), character.value()};
}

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
// LSP's DiagnosticSeverity.Error.
constexpr int error_severity = 1;

Json symbol_json(const OutlineSymbol& symbol) {
  return Json{{"name", symbol.name.empty() ? std::string("(empty heading)") : symbol.name},
              {"kind", string_symbol_kind},
              {"range", range_json(symbol.range)},
              {"selectionRange", range_json(symbol.selection_range)},
              {"children", Json::array()}};
}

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
  const Json* offers = general ? member(*general, "general") : nullptr;
  const Json* encodings = offers ? member(*offers, "positionEncodings") : nullptr;
  if (!encodings || !encodings->is_array()) return PositionEncoding::utf16;
  bool utf32 = false;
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

std::string encoding_name(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::utf8:
      return "utf-8";
    case PositionEncoding::utf32:
      return "utf-32";
    case PositionEncoding::utf16:
      break;
  }
  return "utf-16";
}

Json initialize_result(PositionEncoding encoding) {
  Json legend{{"tokenTypes", names_json(token_type_names)},
              {"tokenModifiers", names_json(token_modifier_names)}};
  Json capabilities{
      {"positionEncoding", encoding_name(encoding)},
      // 2: incremental changes.
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
      {"documentSymbolProvider", true},
      {"foldingRangeProvider", true},
      {"semanticTokensProvider", {{"legend", std::move(legend)}, {"full", true}}},
      {"hoverProvider", true},
  };
  return Json{
      {"capabilities", std::move(capabilities)},
      {"serverInfo", {{"name", "zorvi-language-server"}, {"version", ZORVI_VERSION_STRING}}}};
}

Json publish_diagnostics(const std::string& uri, std::optional<std::int64_t> version,
                         const std::vector<DocumentDiagnostic>& diagnostics) {
  Json list = Json::array();
  for (const DocumentDiagnostic& diagnostic : diagnostics) {
    Json item{{"range", range_json(diagnostic.range)},
              {"severity", error_severity},
              {"source", "zorvi"},
              {"message", diagnostic.message}};
    if (diagnostic.note) {
      item["relatedInformation"] = Json::array(
          {Json{{"location", {{"uri", uri}, {"range", range_json(diagnostic.note->range)}}},
                {"message", diagnostic.note->message}}});
    }
    list.push_back(std::move(item));
  }
  Json params{{"uri", uri}, {"diagnostics", std::move(list)}};
  if (version) params["version"] = *version;
  return transport::notification("textDocument/publishDiagnostics", std::move(params));
}

Json document_symbols(const std::vector<OutlineSymbol>& symbols) {
  // The symbols come in preorder with their depth; open[d] is the last symbol at depth d. Adding
  // a child may move its earlier siblings, never its ancestors, and open is cut back to the
  // parent before each addition, so the pointers left in it stay valid.
  Json roots = Json::array();
  std::vector<Json*> open;
  for (const OutlineSymbol& symbol : symbols) {
    const std::size_t depth = std::min(symbol.depth, open.size());
    open.resize(depth);
    Json& siblings = depth == 0 ? roots : (*open.back())["children"];
    siblings.push_back(symbol_json(symbol));
    open.push_back(&siblings.back());
  }
  return roots;
}

Json folding_ranges(const std::vector<FoldingLines>& ranges) {
  Json list = Json::array();
  for (const FoldingLines& range : ranges) {
    list.push_back(Json{{"startLine", range.start_line}, {"endLine", range.end_line}});
  }
  return list;
}

Json semantic_tokens(const std::vector<std::uint32_t>& data) { return Json{{"data", data}}; }

Json hover(const std::optional<HoverText>& hover) {
  if (!hover) return nullptr;
  return Json{{"contents", {{"kind", "markdown"}, {"value", hover->markdown}}},
              {"range", range_json(hover->range)}};
}

}  // namespace zorvi::language_server::protocol

// The LSP's types as the server reads and writes them, in one place: parameters read from JSON
// without throwing (a wrong shape is an error value), and results written as JSON: small ones
// as trees, the large ones (tokens, symbols, folding ranges) as JSON text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "logic/code_actions.hpp"
#include "logic/completion.hpp"
#include "logic/diagnostics.hpp"
#include "logic/folding.hpp"
#include "logic/hover.hpp"
#include "logic/line_index.hpp"
#include "logic/outline.hpp"
#include "support/result.hpp"
#include "transport/json_rpc.hpp"

namespace zorvi::language_server::protocol {

using transport::Json;

// ---- Parameters --------------------------------------------------------------------------------

// The encoding to use: UTF-8 when the client offers it, else UTF-32, else UTF-16, the default.
support::Result<PositionEncoding> read_initialize(const Json& params);

struct OpenedDocument {
  std::string uri;
  std::int64_t version = 0;
  std::string text;
};
support::Result<OpenedDocument> read_did_open(const Json& params);

struct ContentChange {
  std::optional<TextRange> range;  // absent: the text replaces the whole document
  std::string text;
};
struct ChangedDocument {
  std::string uri;
  std::int64_t version = 0;
  std::vector<ContentChange> changes;
};
support::Result<ChangedDocument> read_did_change(const Json& params);

// textDocument.uri, as didClose and the document requests carry it.
support::Result<std::string> read_document_uri(const Json& params);

struct DocumentPosition {
  std::string uri;
  TextPosition position;
};
support::Result<DocumentPosition> read_document_position(const Json& params);

struct DocumentRange {
  std::string uri;
  TextRange range;
};
support::Result<DocumentRange> read_document_range(const Json& params);

struct CodeActionRequest {
  std::string uri;
  TextRange range;
  std::optional<std::vector<std::string>> only;  // context.only: the kinds asked for
};
support::Result<CodeActionRequest> read_code_action(const Json& params);

// previousResultId of semanticTokens/full/delta.
support::Result<std::string> read_previous_result_id(const Json& params);

// ---- Results -----------------------------------------------------------------------------------

std::string encoding_name(PositionEncoding encoding);
Json initialize_result(PositionEncoding encoding);
// Each error, and after it, at the opening marker of its construct (or at the error itself),
// its hint as a diagnostic of severity Information that points back to the error: editors that
// show only a diagnostic's message show the hint too.
Json publish_diagnostics(const std::string& uri, std::optional<std::int64_t> version,
                         const std::vector<DocumentDiagnostic>& diagnostics);
// A quickfix for each offered fix, and the action that applies every preferred fix, as far as
// `only` asks for them.
Json code_actions(const std::string& uri, const std::vector<OfferedFix>& offered,
                  const std::vector<const DocumentFix*>& preferred,
                  const std::optional<std::vector<std::string>>& only);
Json completion_list(const std::vector<Completion>& items);
Json hover(const std::optional<HoverText>& hover);

std::string document_symbols(const std::vector<OutlineSymbol>& symbols);
std::string folding_ranges(const std::vector<FoldingLines>& ranges);
// SemanticTokens; the resultId is left out when empty.
std::string semantic_tokens(const std::string& result_id, std::span<const std::uint32_t> data);
// SemanticTokensDelta from the previous data to the new: one edit replacing what lies between
// their common beginning and end, or none when they are the same.
std::string semantic_tokens_delta(const std::string& result_id,
                                  std::span<const std::uint32_t> previous,
                                  std::span<const std::uint32_t> data);

// The kind of the action that applies every preferred fix.
inline constexpr const char* fix_all_kind = "source.fixAll.zorvi";

}  // namespace zorvi::language_server::protocol

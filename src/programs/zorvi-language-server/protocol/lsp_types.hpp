// The LSP's types as the server reads and writes them, in one place: parameters read from JSON
// without throwing (a wrong shape is an error value), and results written as JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// ---- Results
// -------------------------------------------------------------------------------------

std::string encoding_name(PositionEncoding encoding);
Json initialize_result(PositionEncoding encoding);
Json publish_diagnostics(const std::string& uri, std::optional<std::int64_t> version,
                         const std::vector<DocumentDiagnostic>& diagnostics);
Json document_symbols(const std::vector<OutlineSymbol>& symbols);
Json folding_ranges(const std::vector<FoldingLines>& ranges);
Json semantic_tokens(const std::vector<std::uint32_t>& data);
Json hover(const std::optional<HoverText>& hover);

}  // namespace zorvi::language_server::protocol

// The shared table of broken documents, and the LSP positions its byte offsets stand for in
// each encoding, computed here independently of the server.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "broken_documents.hpp"

namespace zorvi::testing {

using SharedCase = BrokenDocument;

// The cases whose source is text: an LSP client can only send UTF-8, so the cases given as
// base64 (not UTF-8) cannot reach the server.
std::vector<SharedCase> text_cases();

// {"line": L, "character": C} for the byte offset, C in code units of "utf-8", "utf-16" or
// "utf-32".
nlohmann::json lsp_position(std::string_view source, std::size_t offset, std::string_view encoding);

}  // namespace zorvi::testing

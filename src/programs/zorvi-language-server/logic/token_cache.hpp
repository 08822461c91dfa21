// Semantic tokens kept line by line across edits. In a document without errors a line's tokens
// depend on its text alone (no span, code, image or link crosses a line break), so after an
// edit only the lines whose text is new are walked again; the rest are copied. An error can
// look past its line and the walk recovers lines later, so a document with errors, or not
// known to have none, is walked whole.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "logic/document.hpp"

namespace zorvi::language_server {

class TokenCache {
 public:
  // The document's tokens, the same as semantic_tokens(document, encoding). Lines are reused
  // only when document.known_valid().
  std::vector<std::uint32_t> tokens(const Document& document, PositionEncoding encoding);

 private:
  // Splits tokens of the whole document into the entries of its lines.
  void remember(const Document& document, const std::vector<std::uint32_t>& data);

  std::optional<PositionEncoding> encoding_;
  // By the hash of a line's text with its line break: the line's tokens, the first one's line
  // delta 0 and its start from the line's beginning. Only the lines of the latest document are
  // kept.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> lines_;
};

}  // namespace zorvi::language_server

// Semantic tokens kept line by line across edits. In a document without errors a line's tokens
// mostly depend on its text alone (no span, code, image or link crosses a line break), so after
// an edit only the lines whose text is new are walked again; the rest are copied from the last
// tokens. Where a line may depend on others (see lines_are_independent: an error looks past its
// line, and a list item inside a line runs on into the next), the document is walked whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "logic/document.hpp"

namespace zorvi::language_server {

// Whether each line of the document may be walked as a source of its own: it is known to have no
// errors, no `~` stands after the start of a line (it can open a list item inside the line's
// text, which runs on into the next line), and no line ends with a lone carriage return, which
// ends a line for the editor but not a comment for the walk.
bool lines_are_independent(const Document& document);

// The tokens of the lines [first_line, last_line], placed as in the whole document's. When the
// lines are independent only those lines are walked; otherwise the walk starts at the
// document's beginning and stops after them.
std::vector<std::uint32_t> line_tokens(const Document& document, PositionEncoding encoding,
                                       std::size_t first_line, std::size_t last_line);

class TokenCache {
 public:
  // The document's tokens, the same as semantic_tokens(document, encoding); they stay here, as
  // last(), until the next call. Lines are reused only when lines_are_independent(document).
  const std::vector<std::uint32_t>& tokens(const Document& document, PositionEncoding encoding);
  const std::vector<std::uint32_t>& last() const { return data_; }

 private:
  // Where a line's tokens lie in data_, by the hash of the line's text with its line break.
  struct Line {
    std::uint64_t hash = 0;
    std::size_t begin = 0;  // the index of its first number
    std::size_t size = 0;   // its numbers, five a token
  };

  // The entry of a line with this hash, or nullptr.
  const Line* find(std::uint64_t hash) const;

  std::optional<PositionEncoding> encoding_;
  std::vector<std::uint32_t> data_;
  std::vector<Line> lines_;  // sorted by hash; empty when data_'s lines may not be reused
};

}  // namespace zorvi::language_server

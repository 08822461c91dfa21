// The document's headings as a nested outline by level: each heading holds the headings of
// lower levels in its section.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "logic/document.hpp"

namespace zorvi::language_server {

struct OutlineSymbol {
  std::string name;
  TextRange range;            // the heading and its section
  TextRange selection_range;  // the heading's text
  std::size_t depth = 0;      // 0 for top-level symbols; children follow their parent
};

// Deeper outlines are flattened at this depth, so that clients (and the JSON written for them)
// never nest without bound.
inline constexpr std::size_t max_outline_depth = 64;

// The symbols in preorder: each symbol is followed by its descendants.
std::vector<OutlineSymbol> outline(const Document& document, PositionEncoding encoding);

}  // namespace zorvi::language_server

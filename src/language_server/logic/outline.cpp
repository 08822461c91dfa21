// Nests the headings with a stack of the levels of the open ones.
#include "logic/outline.hpp"

#include "logic/structure.hpp"

namespace zorvi::language_server {

// Walks the headings in source order and gives each a depth, the number of lower-level headings
// still open around it. Levels 1, 3, 2 give depths 0, 1, 1, so a skipped level leaves no gap.
std::vector<OutlineSymbol> outline(const Document& document, PositionEncoding encoding) {
  const DocumentStructure structure = scan_structure(document.text());
  PositionConverter positions = document.converter(encoding);
  std::vector<OutlineSymbol> symbols;
  symbols.reserve(structure.headings.size());
  std::vector<std::size_t> open_levels;
  for (const HeadingSection& heading : structure.headings) {
    while (!open_levels.empty() && open_levels.back() >= heading.level) open_levels.pop_back();
    // At the depth limit the new heading takes the deepest open one's place, keeping every depth
    // below max_outline_depth.
    if (open_levels.size() >= max_outline_depth) open_levels.pop_back();
    OutlineSymbol symbol;
    symbol.name = heading.name;
    symbol.depth = open_levels.size();
    symbol.range.start = positions.position_of(heading.begin);
    symbol.selection_range = positions.range_of(heading.text_begin, heading.text_end);
    symbol.range.end = positions.position_of(heading.section_end);
    symbols.push_back(std::move(symbol));
    open_levels.push_back(heading.level);
  }
  return symbols;
}

}  // namespace zorvi::language_server

// Nests the headings with a stack of the levels of the open ones.
#include "logic/outline.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "logic/structure.hpp"

namespace zorvi::language_server {

namespace {

// The positions of many offsets, converted in increasing order so that the converter walks each
// line once. Nested sections share their ends, and converting such an end again for each
// section would cost its line's length each time. (A heading's own places come in increasing
// order already.)
class SortedPositions {
 public:
  SortedPositions(const Document& document, PositionEncoding encoding,
                  std::vector<std::size_t> offsets)
      : offsets_(std::move(offsets)) {
    std::sort(offsets_.begin(), offsets_.end());
    offsets_.erase(std::unique(offsets_.begin(), offsets_.end()), offsets_.end());
    PositionConverter converter = document.converter(encoding);
    positions_.reserve(offsets_.size());
    for (const std::size_t offset : offsets_) positions_.push_back(converter.position_of(offset));
  }

  // The position of one of the offsets given.
  TextPosition at(std::size_t offset) const {
    const auto found = std::lower_bound(offsets_.begin(), offsets_.end(), offset);
    return positions_[static_cast<std::size_t>(found - offsets_.begin())];
  }

 private:
  std::vector<std::size_t> offsets_;
  std::vector<TextPosition> positions_;
};

}  // namespace

std::vector<OutlineSymbol> outline(const Document& document, PositionEncoding encoding) {
  const DocumentStructure structure = scan_structure(document.text());
  std::vector<std::size_t> section_ends;
  section_ends.reserve(structure.headings.size());
  for (const HeadingSection& heading : structure.headings) {
    section_ends.push_back(heading.section_end);
  }
  const SortedPositions ends(document, encoding, std::move(section_ends));
  PositionConverter positions = document.converter(encoding);

  std::vector<OutlineSymbol> symbols;
  symbols.reserve(structure.headings.size());
  std::vector<std::size_t> open_levels;
  for (const HeadingSection& heading : structure.headings) {
    while (!open_levels.empty() && open_levels.back() >= heading.level) open_levels.pop_back();
    if (open_levels.size() >= max_outline_depth) open_levels.pop_back();
    OutlineSymbol symbol;
    symbol.name = heading.name;
    symbol.depth = open_levels.size();
    const TextPosition begin = positions.position_of(heading.begin);
    symbol.selection_range = positions.range_of(heading.text_begin, heading.text_end);
    symbol.range = {begin, ends.at(heading.section_end)};
    symbols.push_back(std::move(symbol));
    open_levels.push_back(heading.level);
  }
  return symbols;
}

}  // namespace zorvi::language_server

// Folding ranges from the document's structure; lines need no position encoding.
#include "logic/folding.hpp"

#include <algorithm>

#include "logic/structure.hpp"

namespace zorvi::language_server {

namespace {

// The line of the last byte of [begin, end), or of begin when the range is empty.
std::size_t last_line(const LineIndex& lines, std::size_t begin, std::size_t end) {
  return lines.line_of(end > begin ? end - 1 : begin);
}

}  // namespace

std::vector<FoldingLines> folding_ranges(const Document& document) {
  const DocumentStructure structure = scan_structure(document.text());
  const LineIndex& lines = document.lines();
  std::vector<FoldingLines> ranges;
  auto add = [&](std::size_t begin, std::size_t end) {
    const std::size_t first = lines.line_of(begin);
    const std::size_t last = last_line(lines, begin, end);
    if (last > first) ranges.push_back({first, last});
  };
  for (const HeadingSection& heading : structure.headings) add(heading.begin, heading.section_end);
  for (const ListBlock& list : structure.lists) add(list.begin, list.end);
  std::stable_sort(ranges.begin(), ranges.end(), [](const FoldingLines& a, const FoldingLines& b) {
    return a.start_line < b.start_line;
  });
  return ranges;
}

}  // namespace zorvi::language_server

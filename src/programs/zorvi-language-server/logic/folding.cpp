// Folding ranges from the document's structure; lines need no position encoding.
#include "logic/folding.hpp"

#include <algorithm>

#include "logic/structure.hpp"

namespace zorvi::language_server {

namespace {

// The line of the last byte of [begin, end), or of begin when the range is empty, looked for
// from the line of begin.
std::size_t last_line(const LineIndex& lines, std::size_t begin, std::size_t begin_line,
                      std::size_t end) {
  return lines.line_of(end > begin ? end - 1 : begin, begin_line);
}

}  // namespace

std::vector<FoldingLines> folding_ranges(const Document& document) {
  const DocumentStructure structure = scan_structure(document.text());
  const LineIndex& lines = document.lines();
  std::vector<FoldingLines> ranges;
  auto add = [&](std::size_t first, std::size_t last) {
    if (last > first) ranges.push_back({first, last});
  };
  // Headings and lists come in source order, so each line is looked for near the last one.
  std::size_t near = 0;
  for (const HeadingSection& heading : structure.headings) {
    near = lines.line_of(heading.begin, near);
    std::size_t last = last_line(lines, heading.begin, near, heading.section_end);
    // A heading can begin in the middle of a line ("I <3 you"); folding that line would hide it.
    const std::size_t boundary_line = lines.line_of(heading.section_boundary, near);
    if (heading.section_boundary < document.text().size() && boundary_line <= last &&
        boundary_line > 0) {
      last = boundary_line - 1;
    }
    add(near, last);
  }
  near = 0;
  for (const ListBlock& list : structure.lists) {
    near = lines.line_of(list.begin, near);
    add(near, last_line(lines, list.begin, near, list.end));
  }
  std::stable_sort(ranges.begin(), ranges.end(), [](const FoldingLines& a, const FoldingLines& b) {
    return a.start_line < b.start_line;
  });
  return ranges;
}

}  // namespace zorvi::language_server

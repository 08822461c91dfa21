// Foldable regions: each heading's section, and each list of more than one line.
#pragma once

#include <cstddef>
#include <vector>

#include "logic/document.hpp"

namespace zorvi::language_server {

struct FoldingLines {
  std::size_t start_line = 0;
  std::size_t end_line = 0;
  friend bool operator==(const FoldingLines&, const FoldingLines&) = default;
};

// Ranges of at least two lines, sorted by their first line.
std::vector<FoldingLines> folding_ranges(const Document& document);

}  // namespace zorvi::language_server

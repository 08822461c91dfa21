// The block structure an editor shows: headings with their sections, and lists. One walk of the
// document with error recovery, so a broken document still has its outline.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "logic/document.hpp"

namespace zorvi::language_server {

struct HeadingSection {
  std::size_t level = 0;
  std::string name;            // the heading's visible text, trimmed
  std::size_t begin = 0;       // the first `<3`
  std::size_t end = 0;         // the end of the heading itself
  std::size_t text_begin = 0;  // the heading's text after its markers, trimmed
  std::size_t text_end = 0;
  // Up to the next heading of the same or a higher level (or the end of the document), without
  // the blank space before it.
  std::size_t section_end = 0;
  // Where the heading that ends the section begins; the text's size when none does.
  std::size_t section_boundary = 0;
};

struct ListBlock {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct DocumentStructure {
  std::vector<HeadingSection> headings;  // in source order
  std::vector<ListBlock> lists;
};

DocumentStructure scan_structure(const std::string& text);

}  // namespace zorvi::language_server

// What completion offers where the writer types: after `&`, the references of the eleven
// characters that are markup; at the start of a line or of a list item, snippets of the
// constructs.
#pragma once

#include <string>
#include <vector>

#include "logic/document.hpp"

namespace zorvi::language_server {

struct Completion {
  enum class Kind { reference, snippet };
  Kind kind = Kind::reference;
  std::string label;        // what the list shows: "&lpar;", "link"
  std::string detail;       // the character a reference stands for, or the construct's form
  std::string insert_text;  // the text, or for a snippet the text with ${n:placeholder} stops
  TextRange replaced;       // what the writer already typed of it: "&lp", "li"
};

std::vector<Completion> complete(const Document& document, TextPosition position,
                                 PositionEncoding encoding);

}  // namespace zorvi::language_server

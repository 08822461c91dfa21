// Completion from the text before the cursor on its line.
#include "logic/completion.hpp"

#include <array>
#include <string_view>

namespace zorvi::language_server {

namespace {

struct Reference {
  std::string_view name;
  std::string_view character;
};

// Each character that is markup, and the HTML5 reference that writes it as text.
constexpr std::array<Reference, 11> references = {{
    {"&num;", "#"},
    {"&dollar;", "$"},
    {"&percnt;", "%"},
    {"&lpar;", "("},
    {"&rpar;", ")"},
    {"&ast;", "*"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&lsqb;", "["},
    {"&rsqb;", "]"},
    {"&lowbar;", "_"},
}};

struct Snippet {
  std::string_view label;
  std::string_view detail;
  std::string_view body;
};

constexpr std::array<Snippet, 4> snippets = {{
    {"code", "<code>", "<${1:code}>"},
    {"image", ">($[alt][source])<", ">($[${1:alt}][${2:source}])<"},
    {"link", ">(%[alt][text][href])<", ">(%[${1:alt}][${2:text}][${3:href}])<"},
    {"heading", "<3 heading", "<3 ${1:heading}"},
}};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_space(char c) { return c == ' ' || c == '\t'; }

// Whether the text before a word is the start of a line's text or of a list item's: only
// blanks, or list markers `~` with blanks.
bool starts_text_or_item(std::string_view before) {
  for (const char c : before) {
    if (!is_space(c) && c != '~') return false;
  }
  return true;
}

}  // namespace

std::vector<Completion> complete(const Document& document, TextPosition position,
                                 PositionEncoding encoding) {
  PositionConverter positions = document.converter(encoding);
  const std::size_t cursor = positions.offset_of(position);
  const LineIndex& lines = document.lines();
  const std::size_t line_start = lines.line_start(lines.line_of(cursor));
  const std::string_view before =
      std::string_view(document.text()).substr(line_start, cursor - line_start);
  std::size_t word = before.size();
  while (word > 0 && is_letter(before[word - 1])) --word;
  std::vector<Completion> items;
  if (word > 0 && before[word - 1] == '&') {
    const TextRange typed = positions.range_of(line_start + word - 1, cursor);
    for (const Reference& reference : references) {
      items.push_back({Completion::Kind::reference, std::string(reference.name),
                       std::string(reference.character), std::string(reference.name), typed});
    }
  } else if (starts_text_or_item(before.substr(0, word))) {
    const TextRange typed = positions.range_of(line_start + word, cursor);
    for (const Snippet& snippet : snippets) {
      // A heading is a line that starts with its markers.
      if (snippet.label == "heading" && word > 0) continue;
      items.push_back({Completion::Kind::snippet, std::string(snippet.label),
                       std::string(snippet.detail), std::string(snippet.body), typed});
    }
  }
  return items;
}

}  // namespace zorvi::language_server

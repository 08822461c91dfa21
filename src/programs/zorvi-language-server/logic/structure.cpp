// Collects headings and lists in one walk, then closes the sections with a stack of open headings.
#include "logic/structure.hpp"

#include <algorithm>
#include <string_view>

#include "zorvi/zorvi.hpp"

namespace zorvi::language_server {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Enters only: a heading's range is known when it is entered, and its text has been read once
// the next statement is entered or the walk ends. A walker without leave walks faster.
class StructureVisitor {
 public:
  StructureVisitor(std::string_view text, DocumentStructure& structure)
      : text_(text), structure_(structure) {}

  void enter(const Node& node) {
    switch (node.kind) {
      case NodeKind::heading:
        end_heading();
        heading_ = node;
        in_heading_ = true;
        name_.clear();
        break;
      case NodeKind::list:
        end_heading();
        structure_.lists.push_back({node.begin, node.end});
        break;
      case NodeKind::paragraph:
      case NodeKind::comment:
        end_heading();
        break;
      case NodeKind::link:
      case NodeKind::text:
      case NodeKind::code:
        // The visible text of a link is its own span; nothing of an image is shown.
        if (in_heading_) name_ += node.text;
        break;
      default:
        break;
    }
  }

  // The heading under way, once its text is all read.
  void end_heading() {
    if (!in_heading_) return;
    in_heading_ = false;
    HeadingSection heading;
    heading.level = heading_.heading_level;
    heading.begin = heading_.begin;
    heading.end = std::max(heading_.begin, std::min(heading_.end, text_.size()));
    const std::size_t markers = std::min(heading.begin + 2 * heading_.heading_level, heading.end);
    const std::string_view content = trimmed(text_.substr(markers, heading.end - markers));
    heading.text_begin = content.empty() ? heading.begin : content.data() - text_.data();
    heading.text_end = content.empty() ? heading.end : heading.text_begin + content.size();
    const std::string_view name = trimmed(name_);
    heading.name = name.empty() ? std::string(text_.substr(heading.begin, markers - heading.begin))
                                : std::string(name);
    structure_.headings.push_back(std::move(heading));
  }

 private:
  std::string_view text_;
  DocumentStructure& structure_;
  Node heading_{};
  bool in_heading_ = false;
  std::string name_;
};

// The end of the content before offset: the blank space that separates it from what follows
// belongs to no section.
std::size_t end_before(std::string_view text, std::size_t offset, std::size_t floor) {
  while (offset > floor && is_blank(text[offset - 1])) --offset;
  return offset;
}

// A section ends where the next heading of the same or a higher level (a level number no
// greater) begins. Each boundary is trimmed once, however many sections end there, so this is
// linear.
void close_sections(std::string_view text, std::vector<HeadingSection>& headings) {
  std::vector<std::size_t> open;
  auto close_down_to = [&](std::size_t level, std::size_t boundary) {
    if (open.empty() || headings[open.back()].level < level) return;
    const std::size_t end = end_before(text, boundary, 0);
    while (!open.empty() && headings[open.back()].level >= level) {
      HeadingSection& heading = headings[open.back()];
      heading.section_end = std::max(end, heading.end);
      heading.section_boundary = boundary;
      open.pop_back();
    }
  };
  for (std::size_t index = 0; index < headings.size(); ++index) {
    close_down_to(headings[index].level, headings[index].begin);
    open.push_back(index);
  }
  close_down_to(0, text.size());
}

}  // namespace

DocumentStructure scan_structure(const std::string& text) {
  DocumentStructure structure;
  StructureVisitor visitor(text, structure);
  Options options;
  options.recover = true;
  (void)walk(text, visitor, options);
  visitor.end_heading();
  close_sections(text, structure.headings);
  return structure;
}

}  // namespace zorvi::language_server

// Finds the link or image under the cursor with a walk that stops once it has passed it.
#include "logic/hover.hpp"

#include <algorithm>
#include <string_view>

#include "support/lines.hpp"
#include "zorvi/zorvi.hpp"

namespace zorvi::language_server {

namespace {

// A code span that holds the text literally: its fence is one backtick longer than the longest
// run inside, and padding keeps backticks at the edges apart from the fence.
std::string code_span(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(longest + 1, '`');
  const bool pad = text.empty() || text.front() == '`' || text.back() == '`' ||
                   text.front() == ' ' || text.back() == ' ';
  const std::string padding = pad ? " " : "";
  return fence + padding + std::string(text) + padding + fence;
}

// Plain text in Markdown: every ASCII punctuation character escaped, line breaks kept as spaces.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (support::is_line_break(c)) {
      out += ' ';
      continue;
    }
    if (std::string_view("\\`*_{}[]()#+-.!<>|~&").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

struct FoundNode {
  NodeKind kind = NodeKind::text;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string target;
  std::string alt;
};

class HoverVisitor {
 public:
  explicit HoverVisitor(std::size_t offset) : offset_(offset) {}

  // Returns false, which stops the walk, once nodes begin past the offset.
  bool enter(const Node& node) {
    if (node.begin > offset_) return false;
    if ((node.kind == NodeKind::link || node.kind == NodeKind::image) && offset_ < node.end) {
      found = FoundNode{node.kind, node.begin, node.end, std::string(node.target),
                        std::string(node.alt)};
      return false;
    }
    return true;
  }

  std::optional<FoundNode> found;

 private:
  std::size_t offset_;
};

}  // namespace

std::optional<HoverText> hover(const Document& document, TextPosition position,
                               PositionEncoding encoding) {
  PositionConverter positions = document.converter(encoding);
  HoverVisitor visitor(positions.offset_of(position));
  Options options;
  options.recover = true;
  (void)walk(document.text(), visitor, options);
  if (!visitor.found) return std::nullopt;
  const FoundNode& node = *visitor.found;
  HoverText hover_text;
  hover_text.markdown = (node.kind == NodeKind::link ? "Link to " : "Image ") +
                        code_span(node.target) + "\n\nAlt text: " + escaped(node.alt);
  hover_text.range = positions.range_of(node.begin, node.end);
  return hover_text;
}

}  // namespace zorvi::language_server

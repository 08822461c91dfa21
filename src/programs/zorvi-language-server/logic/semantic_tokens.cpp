// Turns the walk's nested node ranges into flat, non-overlapping tokens: each node's own range
// minus its children's, with a stack of the styles of the open nodes (no recursion).
#include "logic/semantic_tokens.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "zorvi/zorvi.hpp"

namespace zorvi::language_server {

namespace {

// The style of a stretch of text. Without a type the text gets no token, though the modifiers are
// still handed down to the nodes inside.
struct Style {
  std::optional<TokenType> type;
  std::uint32_t modifiers = 0;
};

// Appends tokens in the relative encoding, one per line a piece of text covers.
class TokenWriter {
 public:
  // Only pieces that meet [window_begin, window_end) are written.
  TokenWriter(const Document& document, PositionEncoding encoding, std::size_t window_begin,
              std::size_t window_end)
      : lines_(document.lines()),
        positions_(document.converter(encoding)),
        window_begin_(window_begin),
        window_end_(window_end) {}

  // The window selects pieces but does not cut them: a piece that straddles its edge is written
  // whole, up to the ends of its line.
  void add(std::size_t begin, std::size_t end, const Style& style) {
    if (!style.type || begin >= end || end <= window_begin_ || begin >= window_end_) return;
    for (std::size_t line = positions_.line_of(begin); begin < end; ++line) {
      const std::size_t piece_end = std::min(end, lines_.line_end(line));
      if (begin < piece_end && piece_end > window_begin_ && begin < window_end_) {
        add_on_line(line, begin, piece_end, style);
      }
      if (line + 1 >= lines_.line_count()) break;
      // Jumps over the line break, so no token covers one. A piece that ends inside the break ends
      // the loop here.
      begin = std::max(begin, lines_.line_start(line + 1));
    }
  }

  std::vector<std::uint32_t> take() { return std::move(data_); }

 private:
  // Writes five numbers a token: lines since the previous token, start, length, type and
  // modifiers. Pieces must come in text order, since the differences are unsigned.
  void add_on_line(std::size_t line, std::size_t begin, std::size_t end, const Style& style) {
    // Converted before the end, so that the converter counts on from here instead of from the
    // line's start.
    const TextPosition start = positions_.position_on_line(line, begin);
    const TextPosition stop = positions_.position_on_line(line, end);
    // A node's text is coloured piece by piece between its children; pieces that meet in the
    // same style make one token.
    if (!data_.empty() && begin == previous_end_ && start.line == previous_.line &&
        data_[data_.size() - 2] == static_cast<std::uint32_t>(*style.type) &&
        data_.back() == style.modifiers) {
      // Third from the end is the length: a token of 3 units followed by a piece of 2 becomes one
      // of 5. `previous_` stays at the token's start, from which the next token is measured.
      data_[data_.size() - 3] += static_cast<std::uint32_t>(stop.character - start.character);
      previous_end_ = end;
      return;
    }
    const std::size_t delta_line = start.line - previous_.line;
    const std::size_t delta_start =
        delta_line == 0 ? start.character - previous_.character : start.character;
    data_.insert(data_.end(),
                 {static_cast<std::uint32_t>(delta_line), static_cast<std::uint32_t>(delta_start),
                  static_cast<std::uint32_t>(stop.character - start.character),
                  static_cast<std::uint32_t>(*style.type), style.modifiers});
    previous_ = start;
    previous_end_ = end;
  }

  // Refers to the document's own index, so the document must outlive the writer and stay unedited.
  const LineIndex& lines_;
  PositionConverter positions_;
  std::size_t window_begin_;
  std::size_t window_end_;
  TextPosition previous_;
  std::size_t previous_end_ = 0;
  std::vector<std::uint32_t> data_;
};

// Kinds without a type of their own, such as headings and list items, give nothing, and their text
// takes the type of the node around them.
std::optional<TokenType> own_type(NodeKind kind) {
  switch (kind) {
    case NodeKind::comment:
      return TokenType::comment;
    case NodeKind::code:
      return TokenType::code;
    case NodeKind::link:
      return TokenType::link;
    case NodeKind::image:
      return TokenType::image;
    case NodeKind::bold:
      return TokenType::bold;
    case NodeKind::italic:
      return TokenType::italic;
    default:
      return std::nullopt;
  }
}

std::uint32_t own_modifiers(NodeKind kind) {
  if (kind == NodeKind::bold) return bold_modifier;
  if (kind == NodeKind::italic) return italic_modifier;
  return 0;
}

// Keeps a cursor that only moves forward: text before it is done, and each enter or leave colours
// the stretch up to the node's edge. That is how the tokens come out in order and without overlap.
class TokenVisitor {
 public:
  TokenVisitor(const Document& document, PositionEncoding encoding, std::size_t window_begin,
               std::size_t window_end)
      : text_(document.text()),
        window_end_(window_end),
        writer_(document, encoding, window_begin, window_end) {}

  // False, which ends the walk, once the nodes begin past the window.
  bool enter(const Node& node) {
    if (node.begin >= window_end_) {
      // The open nodes' text up to the window's end is theirs.
      if (!styles_.empty()) advance_to(window_end_, styles_.back());
      return false;
    }
    const Style parent = styles_.empty() ? Style{} : styles_.back();
    // The text between the previous child and this node belongs to the parent, so it is coloured
    // before this node's style is pushed.
    advance_to(node.begin, parent);
    if (node.kind == NodeKind::heading) {
      std::size_t markers = cursor_;
      // Counts the markers really present, at most one for each level: a level 2 heading "<3<3
      // Title" at 0 gives 4. At the end of the text the comparison is with an empty piece, which
      // ends the loop.
      for (std::size_t level = 0;
           level < node.heading_level && text_.compare(markers, 2, "<3") == 0; ++level) {
        markers += 2;
      }
      advance_to(markers, Style{TokenType::heading_marker, parent.modifiers});
    } else if (node.kind == NodeKind::list_item && cursor_ < text_.size() &&
               text_[cursor_] == '~') {
      advance_to(cursor_ + 1, Style{TokenType::list_marker, parent.modifiers});
    }
    const std::optional<TokenType> type = own_type(node.kind);
    // The innermost type wins while modifiers add up: italic inside bold has the italic type with
    // both modifiers, and plain text inside a link keeps the link's type.
    styles_.push_back(
        Style{type ? type : parent.type, parent.modifiers | own_modifiers(node.kind)});
    return true;
  }

  void leave(const Node& node) {
    if (styles_.empty()) return;
    // Colours what follows the last child, which needs this node's style, so the pop comes after.
    advance_to(node.end, styles_.back());
    styles_.pop_back();
  }

  std::vector<std::uint32_t> take() { return writer_.take(); }

 private:
  // Colours the text from the cursor up to offset in the given style.
  void advance_to(std::size_t offset, const Style& style) {
    offset = std::min(offset, text_.size());
    // A place already passed is ignored, so no text is coloured twice.
    if (offset <= cursor_) return;
    writer_.add(cursor_, offset, style);
    cursor_ = offset;
  }

  std::string_view text_;
  std::size_t window_end_;
  TokenWriter writer_;
  std::vector<Style> styles_;
  std::size_t cursor_ = 0;
};

}  // namespace

std::vector<std::uint32_t> semantic_tokens(const Document& document, PositionEncoding encoding,
                                           std::optional<TextRange> range) {
  std::size_t window_begin = 0;
  // Without a range the window has no end, and the whole document is coloured.
  std::size_t window_end = std::numeric_limits<std::size_t>::max();
  if (range) {
    const PositionConverter positions = document.converter(encoding);
    window_begin = positions.offset_of(range->start);
    // A range whose end comes before its start becomes an empty window at its start.
    window_end = std::max(window_begin, positions.offset_of(range->end));
  }
  TokenVisitor visitor(document, encoding, window_begin, window_end);
  Options options;
  options.recover = true;
  (void)walk(document.text(), visitor, options);
  return visitor.take();
}

}  // namespace zorvi::language_server

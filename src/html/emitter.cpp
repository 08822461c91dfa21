// The HTML templates of every node, and the replay of a finished tree through them.
#include "html/emitter.hpp"

#include <charconv>
#include <type_traits>
#include <vector>

namespace zorvi::core {

// Puts the remembered level between `opening` and '>': "<h" at level 2 gives "<h2>". The level is
// not limited here, so 12 gives "<h12>".
void HtmlWriter::heading_tag(std::string_view opening) {
  char digits[24];
  // to_chars adds no terminating null, so the end it returns bounds the digits. The longest 64-bit
  // number has 20 digits and fits.
  const auto end = std::to_chars(digits, digits + sizeof digits, heading_level_).ptr;
  out_.append(opening).append(digits, end).push_back('>');
}

void HtmlWriter::open_statement(StatementKind kind, std::uint64_t heading_level) {
  // Kind and level are kept because close_statement takes no arguments. There is one slot, not a
  // stack, so a statement must be closed before the next is opened.
  statement_kind_ = kind;
  heading_level_ = heading_level;
  switch (kind) {
    case StatementKind::Comment:
      break;
    case StatementKind::Paragraph:
      out_ += "<p>";
      break;
    case StatementKind::List:
      out_ += "<ul>";
      break;
    case StatementKind::Heading:
      heading_tag("<h");
      break;
  }
}

void HtmlWriter::close_statement() {
  switch (statement_kind_) {
    case StatementKind::Comment:
      break;
    case StatementKind::Paragraph:
      out_ += "</p>";
      break;
    case StatementKind::List:
      out_ += "</ul>";
      break;
    case StatementKind::Heading:
      heading_tag("</h");
      break;
  }
}

void HtmlWriter::open_container(ContainerKind kind) {
  // Containers nest, unlike statements, so their kinds go on a stack: after a list item and a bold
  // span, the first close writes "</strong>" and the second "</li>".
  open_containers_.push_back(kind);
  switch (kind) {
    case ContainerKind::ListItem:
      out_ += "<li>";
      break;
    case ContainerKind::Bold:
      out_ += "<strong>";
      break;
    case ContainerKind::Italic:
      out_ += "<i>";
      break;
  }
}

void HtmlWriter::close_container() {
  // There must be an open container here, since back() on an empty vector is undefined.
  const ContainerKind kind = open_containers_.back();
  open_containers_.pop_back();
  switch (kind) {
    case ContainerKind::ListItem:
      out_ += "</li>";
      break;
    case ContainerKind::Bold:
      out_ += "</strong>";
      break;
    case ContainerKind::Italic:
      out_ += "</i>";
      break;
  }
}

// Serves element content and the double-quoted alt values alike, so a change to the escaping has
// to suit both places.
void HtmlWriter::put_text(std::string_view text) {
  if (output_ == Output::safe) {
    append_escaped(out_, text);
  } else {
    out_ += text;
  }
}

void HtmlWriter::put_url(std::string_view url) {
  if (output_ == Output::safe) {
    append_safe_url(out_, url);
  } else {
    out_ += url;
  }
}

void HtmlWriter::text(std::string_view text) { put_text(text); }

void HtmlWriter::code(std::string_view text) {
  out_ += "<code>";
  put_text(text);
  out_ += "</code>";
}

void HtmlWriter::image(std::string_view alt, std::string_view source) {
  out_ += "<img alt=\"";
  put_text(alt);
  out_ += "\" src=\"";
  put_url(source);
  out_ += "\"/>";
}

void HtmlWriter::link(std::string_view alt, std::string_view text, std::string_view href) {
  // The target goes before the visible text, although the source writes it after.
  out_ += "<a alt=\"";
  put_text(alt);
  out_ += "\" href=\"";
  put_url(href);
  out_ += "\">";
  put_text(text);
  out_ += "</a>";
}

namespace {

// Reports a leaf whole, or opens a container; gives whether the element has children to report.
bool report_start(const InlineElement& element, DocumentSink& sink) {
  return std::visit(
      [&sink](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, Text>) {
          sink.text(node.text);
        } else if constexpr (std::is_same_v<Node, Code>) {
          sink.code(node.text);
        } else if constexpr (std::is_same_v<Node, Image>) {
          sink.image(node.alt, node.source);
        } else if constexpr (std::is_same_v<Node, Link>) {
          sink.link(node.alt, node.text, node.href);
        } else {
          // A node type added to the variant lands in this branch unless it gets its own above. It
          // then needs `children` and an open call here, or the close below would have no partner.
          if constexpr (std::is_same_v<Node, ListItem>)
            sink.open_container(ContainerKind::ListItem);
          if constexpr (std::is_same_v<Node, Bold>) sink.open_container(ContainerKind::Bold);
          if constexpr (std::is_same_v<Node, Italic>) sink.open_container(ContainerKind::Italic);
          if (!node.children.empty()) return true;
          // An empty container is closed at once and gives false, so replay never makes a frame
          // for it.
          sink.close_container();
        }
        return false;
      },
      element.value());
}

void replay_all(const InlineElements& elements, DocumentSink& sink) {
  for (const InlineElement& element : elements) replay(element, sink);
}

}  // namespace

// Walks the tree depth first with its own stack, so deep nesting uses heap memory rather than call
// stack. Bold holding the text a and an italic b is reported as open bold, a, open italic, b,
// close, close.
void replay(const InlineElement& element, DocumentSink& sink) {
  if (!report_start(element, sink)) return;
  struct Frame {
    const InlineElement* element;
    std::size_t next_child;
  };
  std::vector<Frame> stack{{&element, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    // Only elements for which report_start gave true are on the stack, and those have children, so
    // the pointer can be dereferenced.
    const InlineElements& children = *top.element->children();
    if (top.next_child == children.size()) {
      sink.close_container();
      stack.pop_back();
      continue;
    }
    // The index moves on before the push below, which may reallocate the stack and leave `top`
    // dangling.
    const InlineElement& child = children[top.next_child++];
    if (report_start(child, sink)) stack.push_back(Frame{&child, 0});
  }
}

Result<void> replay(const Statement& statement, DocumentSink& sink) {
  if (std::holds_alternative<Comment>(statement)) {
    sink.open_statement(StatementKind::Comment, 0);
  } else if (const auto* paragraph = std::get_if<Paragraph>(&statement)) {
    sink.open_statement(StatementKind::Paragraph, 0);
    replay_all(paragraph->elements, sink);
  } else if (const auto* list = std::get_if<List>(&statement)) {
    // All items are checked before the statement is opened, so a list that fails has reported
    // nothing to the sink.
    for (const InlineElement& item : list->items) {
      if (!item.is<ListItem>()) return support::fail("Unexpected statement type.");
    }
    sink.open_statement(StatementKind::List, 0);
    replay_all(list->items, sink);
  } else {
    const auto& heading = std::get<Heading>(statement);
    sink.open_statement(StatementKind::Heading, heading.level);
    replay_all(heading.elements, sink);
  }
  // Comments get here too, so each open_statement above is paired with a close.
  sink.close_statement();
  return {};
}

std::string inline_to_html(const InlineElement& element) {
  std::string html;
  HtmlWriter writer(html);
  replay(element, writer);
  return html;
}

Result<std::string> statement_to_html(const Statement& statement) {
  std::string html;
  HtmlWriter writer(html);
  // On failure the error alone is returned and the local string is dropped.
  if (auto replayed = replay(statement, writer); !replayed) return std::move(replayed).take_error();
  return html;
}

}  // namespace zorvi::core

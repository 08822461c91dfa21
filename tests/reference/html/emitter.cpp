// The HTML templates of every node, and the replay of a finished tree through them.
#include "html/emitter.hpp"

#include <type_traits>
#include <vector>

namespace zorvi::core {

namespace {

// Reports a leaf whole, or opens a container; gives whether the element has children to report.
bool report_start(const InlineElement& element, DocumentSink& sink) {
  // For a true result the container is left open in the sink, and the caller must report the
  // children and then close it.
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
          if constexpr (std::is_same_v<Node, ListItem>)
            sink.open_container(ContainerKind::ListItem);
          if constexpr (std::is_same_v<Node, Bold>) sink.open_container(ContainerKind::Bold);
          if constexpr (std::is_same_v<Node, Italic>) sink.open_container(ContainerKind::Italic);
          if (!node.children.empty()) return true;
          // An empty container is closed at once, so it never needs a frame on the caller's stack.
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

void replay(const InlineElement& element, DocumentSink& sink) {
  if (!report_start(element, sink)) return;
  // Each frame stands for a container that is open in the sink, with the index of its next
  // unreported child. The stack therefore mirrors the sink's nesting.
  struct Frame {
    const InlineElement* element;
    std::size_t next_child;
  };
  std::vector<Frame> stack{{&element, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    // The dereference holds because only containers with children are ever pushed.
    const InlineElements& children = *top.element->children();
    if (top.next_child == children.size()) {
      sink.close_container();
      stack.pop_back();
      continue;
    }
    // The index moves on before the push, which may reallocate the stack and invalidate `top`. For
    // a Bold holding a Text and an empty Italic, the sink sees: open bold, text, open italic,
    // close, close.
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
    // All items are checked before the statement is opened, so a failure leaves the sink untouched
    // rather than with a half-reported list.
    for (const InlineElement& item : list->items) {
      if (!item.is<ListItem>()) return support::fail("Unexpected statement type.");
    }
    sink.open_statement(StatementKind::List, 0);
    replay_all(list->items, sink);
  } else {
    // Heading is the only kind left at this point, and the only one whose level is passed on; the
    // others report 0.
    const auto& heading = std::get<Heading>(statement);
    sink.open_statement(StatementKind::Heading, heading.level);
    replay_all(heading.elements, sink);
  }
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
  // On failure only the error is returned and the local text is discarded.
  if (auto replayed = replay(statement, writer); !replayed) return std::move(replayed).take_error();
  return html;
}

}  // namespace zorvi::core

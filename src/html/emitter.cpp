// The HTML templates of every tree node, written in document order into one output text.
#include "html/emitter.hpp"

#include <charconv>
#include <type_traits>

namespace zorvi {

bool HtmlWriter::open(const InlineElement& element) {
  return std::visit(
      [this, &element](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, Text>) {
          out_ += node.text;
        } else if constexpr (std::is_same_v<Node, Code>) {
          out_.append("<code>").append(node.text).append("</code>");
        } else if constexpr (std::is_same_v<Node, Image>) {
          out_.append("<img alt=\"").append(node.alt).append("\" src=\"");
          out_.append(node.source).append("\"/>");
        } else if constexpr (std::is_same_v<Node, Link>) {
          // The target goes before the visible text, although it is written after it.
          out_.append("<a alt=\"").append(node.alt).append("\" href=\"");
          out_.append(node.href).append("\">").append(node.text).append("</a>");
        } else {
          if constexpr (std::is_same_v<Node, ListItem>) out_ += "<li>";
          if constexpr (std::is_same_v<Node, Bold>) out_ += "<strong>";
          if constexpr (std::is_same_v<Node, Italic>) out_ += "<i>";
          if (!node.children.empty()) return true;
          close(element);
        }
        return false;
      },
      element.value());
}

void HtmlWriter::close(const InlineElement& element) {
  if (element.is<ListItem>()) {
    out_ += "</li>";
  } else if (element.is<Bold>()) {
    out_ += "</strong>";
  } else {
    out_ += "</i>";
  }
}

void HtmlWriter::write(const InlineElement& element) {
  if (!open(element)) return;
  const std::size_t bottom = stack_.size();
  stack_.push_back(Frame{&element, 0});
  while (stack_.size() > bottom) {
    Frame& top = stack_.back();
    const InlineElements& children = *top.element->children();
    if (top.next_child == children.size()) {
      close(*top.element);
      stack_.pop_back();
      continue;
    }
    const InlineElement& child = children[top.next_child++];
    if (open(child)) stack_.push_back(Frame{&child, 0});
  }
}

void HtmlWriter::write_all(const InlineElements& elements) {
  for (const InlineElement& element : elements) write(element);
}

Result<void> HtmlWriter::write(const Statement& statement) {
  if (const auto* paragraph = std::get_if<Paragraph>(&statement)) {
    out_ += "<p>";
    write_all(paragraph->elements);
    out_ += "</p>";
  } else if (const auto* list = std::get_if<List>(&statement)) {
    // Checked before writing, so a refused list leaves the output as it was.
    for (const InlineElement& item : list->items) {
      if (!item.is<ListItem>()) return support::fail("Unexpected statement type.");
    }
    out_ += "<ul>";
    write_all(list->items);
    out_ += "</ul>";
  } else if (const auto* heading = std::get_if<Heading>(&statement)) {
    char digits[24];
    const auto level_end = std::to_chars(digits, digits + sizeof digits, heading->level).ptr;
    const std::string_view level(digits, static_cast<std::size_t>(level_end - digits));
    out_.append("<h").append(level).append(">");
    write_all(heading->elements);
    out_.append("</h").append(level).append(">");
  }
  // A Comment writes nothing.
  return {};
}

std::string inline_to_html(const InlineElement& element) {
  std::string html;
  HtmlWriter(html).write(element);
  return html;
}

Result<std::string> statement_to_html(const Statement& statement) {
  std::string html;
  if (auto written = HtmlWriter(html).write(statement); !written) {
    return std::move(written).take_error();
  }
  return html;
}

}  // namespace zorvi

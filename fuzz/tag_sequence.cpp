// Tag names of emitted HTML and of a document tree, for the compile harness's structure check.
#include "tag_sequence.hpp"

#include <cstddef>
#include <string_view>

namespace zorvi::fuzz {

using namespace zorvi::core;

namespace {

// An element still to be opened, or (element null) a closing tag still to be written.
struct Pending {
  // Points into the caller's tree without owning the element, so the tree must stay unchanged
  // during the walk.
  const InlineElement* element;
  std::string_view close;
};

// Pushes the children last to first, so that the first child is popped first and tags come out in
// source order.
void push_children(const InlineElements& children, std::vector<Pending>& stack) {
  for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({&*it, {}});
}

void append_inline_tags(const InlineElements& elements, std::vector<std::string>& tags) {
  std::vector<Pending> stack;
  push_children(elements, stack);
  while (!stack.empty()) {
    // Copied before the pop, since the pop ends the entry's lifetime and later pushes may
    // reallocate the stack.
    const Pending next = stack.back();
    stack.pop_back();
    if (next.element == nullptr) {
      tags.emplace_back(next.close);
      continue;
    }
    const InlineElement& element = *next.element;
    if (element.is<Code>()) {
      tags.emplace_back("code");
      tags.emplace_back("/code");
    } else if (element.is<Image>()) {
      tags.emplace_back("img");
    } else if (element.is<Link>()) {
      tags.emplace_back("a");
      tags.emplace_back("/a");
    } else if (const InlineElements* children = element.children()) {
      // Any other element that has children counts as italic; one without children, such as plain
      // text, adds no tag.
      std::string_view open = element.is<ListItem>() ? "li" : element.is<Bold>() ? "strong" : "i";
      std::string_view close = element.is<ListItem>() ? "/li"
                               : element.is<Bold>()   ? "/strong"
                                                      : "/i";
      tags.emplace_back(open);
      // The closing tag goes below the children, so it is popped only after their whole subtrees:
      // bold around code gives strong, code, /code, /strong.
      stack.push_back({nullptr, close});
      push_children(*children, stack);
    }
  }
}

}  // namespace

std::vector<std::string> html_tags(std::string_view html) {
  std::vector<std::string> tags;
  std::size_t at = html.find('<');
  while (at != std::string_view::npos) {
    const std::size_t end = html.find('>', at);
    if (end == std::string_view::npos) {
      tags.emplace_back("<unterminated");
      break;
    }
    const std::string_view inside = html.substr(at + 1, end - at - 1);
    // The search starts at 1 to keep the slash of a closing tag: "/p" stays whole, while "img
    // src=x" is cut to "img". Empty brackets give an empty name.
    const std::size_t name_end = inside.find_first_of(" /", 1);
    tags.emplace_back(inside.substr(0, name_end));
    at = html.find('<', end);
  }
  return tags;
}

std::vector<std::string> tree_tags(const std::vector<Statement>& statements) {
  std::vector<std::string> tags;
  // A statement of any other type adds no tags.
  for (const Statement& statement : statements) {
    if (const auto* paragraph = std::get_if<Paragraph>(&statement)) {
      tags.emplace_back("p");
      append_inline_tags(paragraph->elements, tags);
      tags.emplace_back("/p");
    } else if (const auto* list = std::get_if<List>(&statement)) {
      tags.emplace_back("ul");
      // The li tags come from the ListItem elements themselves, through the same walk.
      append_inline_tags(list->items, tags);
      tags.emplace_back("/ul");
    } else if (const auto* heading = std::get_if<Heading>(&statement)) {
      const std::string level = std::to_string(heading->level);
      tags.push_back("h" + level);
      append_inline_tags(heading->elements, tags);
      tags.push_back("/h" + level);
    }
  }
  return tags;
}

}  // namespace zorvi::fuzz

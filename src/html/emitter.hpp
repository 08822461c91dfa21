// HTML of the document tree: one fixed template per node, nothing escaped, no line breaks.
// Emission appends into one output text and walks nested content with an explicit stack.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "markup/document.hpp"
#include "support/result.hpp"

namespace zorvi {

using support::Result;

std::string inline_to_html(const InlineElement& element);
// Fails with "Unexpected statement type." for a List holding an item that is not a ListItem.
Result<std::string> statement_to_html(const Statement& statement);

// Appends the HTML of many nodes to one text, reusing its walk stack from node to node.
class HtmlWriter {
 public:
  explicit HtmlWriter(std::string& out) : out_(out) {}

  void write(const InlineElement& element);
  // On failure nothing has been appended.
  Result<void> write(const Statement& statement);

 private:
  struct Frame {
    const InlineElement* element;
    std::size_t next_child;
  };
  void write_all(const InlineElements& elements);
  // Writes a leaf whole, or a container's opening tag; gives whether the element has children
  // still to write.
  bool open(const InlineElement& element);
  void close(const InlineElement& element);

  std::string& out_;
  std::vector<Frame> stack_;
};

}  // namespace zorvi

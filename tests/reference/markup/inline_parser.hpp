// The inline parser's tree entry points over a token stream or cursor: text, code, images,
// links, bold and italic spans and list items, each as a tree. The parser itself is in
// markup/parsers.hpp.
#pragma once

#include <utility>

#include "markup/document.hpp"
#include "markup/parsers.hpp"

namespace zorvi::core {
namespace reference {

// Gives the single element that a parse reported, or its error.
template <typename Stream, typename Parse>
Result<InlineElement> single_element(Stream& stream, Parse parse) {
  TreeBuilder tree;
  Parser<Stream, TreeBuilder> parser(stream, tree);
  if (!parse(parser)) return support::fail(parser.take_message());
  return std::move(tree.loose_elements.back());
}

}  // namespace reference

// One inline element starting at the stream's position; consumes exactly its tokens.
template <typename Stream>
Result<InlineElement> parse_inline(Stream& stream) {
  return reference::single_element(stream, [](auto& parser) { return parser.parse_inline(); });
}

// A ListItem: the Squiggly, its content and the NewLine that ends it, if any.
template <typename Stream>
Result<InlineElement> parse_list_item(Stream& stream) {
  return reference::single_element(stream, [](auto& parser) { return parser.parse_list_item(); });
}

// An Image or a Link, from its CloseAngle to its final OpenAngle.
template <typename Stream>
Result<InlineElement> parse_linked_item(Stream& stream) {
  return reference::single_element(stream, [](auto& parser) { return parser.parse_linked_item(); });
}

}  // namespace zorvi::core

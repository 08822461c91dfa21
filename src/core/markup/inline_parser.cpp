// The inline parser's tree entry points.
#include "markup/inline_parser.hpp"

#include "markup/parsers.hpp"

namespace zorvi::core {

namespace {

// Gives the single element that a parse reported, or its error.
template <typename Parse>
Result<InlineElement> single_element(TokenStream& stream, Parse parse) {
  TreeBuilder tree;
  Parser<TokenStream, TreeBuilder> parser(stream, tree);
  if (!parse(parser)) return support::fail(parser.take_message());
  return std::move(tree.loose_elements.back());
}

}  // namespace

Result<InlineElement> parse_inline(TokenStream& stream) {
  return single_element(stream, [](auto& parser) { return parser.parse_inline(); });
}

Result<InlineElement> parse_list_item(TokenStream& stream) {
  return single_element(stream, [](auto& parser) { return parser.parse_list_item(); });
}

Result<InlineElement> parse_linked_item(TokenStream& stream) {
  return single_element(stream, [](auto& parser) { return parser.parse_linked_item(); });
}

}  // namespace zorvi::core

// The inline parser's entry points over a token stream: text, code, images, links, bold and
// italic spans and list items, each as a tree. The parser itself is in markup/parsers.hpp.
#pragma once

#include "markup/document.hpp"
#include "markup/grammar.hpp"
#include "markup/token_stream.hpp"

namespace zorvi::core {

// One inline element starting at the stream's position; consumes exactly its tokens.
Result<InlineElement> parse_inline(TokenStream& stream);
// A ListItem: the Squiggly, its content and the NewLine that ends it, if any.
Result<InlineElement> parse_list_item(TokenStream& stream);
// An Image or a Link, from its CloseAngle to its final OpenAngle.
Result<InlineElement> parse_linked_item(TokenStream& stream);

}  // namespace zorvi::core

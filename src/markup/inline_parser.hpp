// The inline parser: text, code, images, links, bold and italic spans and list items.
// Nesting is kept on an explicit stack, so any depth parses without deep recursion.
#pragma once

#include <vector>

#include "markup/document.hpp"
#include "markup/token_stream.hpp"

namespace zorvi {

// One inline element starting at the stream's position; consumes exactly its tokens.
Result<InlineElement> parse_inline(TokenStream& stream);
// A ListItem: the Squiggly, its content and the NewLine that ends it, if any.
Result<InlineElement> parse_list_item(TokenStream& stream);
// An Image or a Link, from its CloseAngle to its final OpenAngle.
Result<InlineElement> parse_linked_item(TokenStream& stream);

// The parser behind those three, reporting what it recognises to a sink instead of building
// elements. It keeps its stack of open spans and list items from one call to the next.
// After a failure the sink has seen part of an element; callers drop what it made.
class InlineParser {
 public:
  Result<void> parse_inline(TokenStream& stream, DocumentSink& sink);
  Result<void> parse_list_item(TokenStream& stream, DocumentSink& sink);
  static Result<void> parse_linked_item(TokenStream& stream, DocumentSink& sink);

 private:
  Result<void> parse_open_containers(TokenStream& stream, DocumentSink& sink);

  // The token that closes each open span or list item, innermost last: BoldText, ItalicText,
  // or NewLine for a list item.
  std::vector<TokenType> closers_;
};

}  // namespace zorvi

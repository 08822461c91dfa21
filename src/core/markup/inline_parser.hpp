// The inline parser's entry points over a token stream: text, code, images, links, bold and
// italic spans and list items, each as a tree. The parser itself is in markup/parsers.hpp.
#pragma once

#include <cstdint>

#include "markup/document.hpp"
#include "markup/token_stream.hpp"

namespace zorvi::core {

// One inline element starting at the stream's position; consumes exactly its tokens.
Result<InlineElement> parse_inline(TokenStream& stream);
// A ListItem: the Squiggly, its content and the NewLine that ends it, if any.
Result<InlineElement> parse_list_item(TokenStream& stream);
// An Image or a Link, from its CloseAngle to its final OpenAngle.
Result<InlineElement> parse_linked_item(TokenStream& stream);

// What the parser was reading when it failed: the innermost open span or list item, or the
// code, image or link sequence under way. Written only when a parse fails, so a successful
// parse pays nothing for it beyond keeping each open span's first token.
enum class Construct : std::uint8_t { None, Bold, Italic, ListItem, Code, Image, Link, LinkedItem };
struct FailureContext {
  Construct construct = Construct::None;
  std::uint64_t opening = 0;  // where the construct's first marker begins, in bytes
  std::uint8_t step = 0;      // code, image, link: the index in its sequence of the token expected
};

}  // namespace zorvi::core

// The inline parser: text, code, images, links, bold and italic spans and list items.
// Nesting is kept on an explicit stack, so any depth parses without deep recursion.
#pragma once

#include <cstdint>
#include <vector>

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
  std::uint64_t opening = 0;  // the token index of the construct's first marker
  std::uint8_t step = 0;      // code, image, link: the index in its sequence of the token expected
};

// The parser behind those three, reporting what it recognises to a sink instead of building
// elements. Each call starts with no span open. After a failure the sink has seen part of an
// element, callers drop what it made, and failure() says what was being read.
class InlineParser {
 public:
  Result<void> parse_inline(TokenStream& stream, DocumentSink& sink);
  Result<void> parse_list_item(TokenStream& stream, DocumentSink& sink);
  Result<void> parse_linked_item(TokenStream& stream, DocumentSink& sink);

  const FailureContext& failure() const { return failure_; }

 private:
  Result<void> parse_open_containers(TokenStream& stream, DocumentSink& sink);
  Result<void> parse_code(TokenStream& stream, DocumentSink& sink);
  Result<void> fail_outside_element(const char* message);

  // Each open span or list item, innermost last: the token that closes it (BoldText,
  // ItalicText, or NewLine for a list item) and the index of the token that opened it.
  struct OpenContainer {
    TokenType closer;
    std::uint64_t opening;
  };
  std::vector<OpenContainer> open_;
  FailureContext failure_;
};

}  // namespace zorvi::core

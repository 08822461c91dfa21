// The block parser: divides a token stream into headings, lists, paragraphs and comments.
#pragma once

#include <optional>
#include <vector>

#include "markup/document.hpp"
#include "markup/inline_parser.hpp"
#include "markup/token_stream.hpp"

namespace zorvi {

// Every statement of the stream, in order; the stream is exhausted on success.
Result<std::vector<Statement>> parse_statements(TokenStream& stream);

// Parses the whole stream as parse_statements does, with the same result and message, but
// keeps nothing: checking a source needs no tree.
Result<void> check_statements(TokenStream& stream);

// One step of parse_statements: the next statement, or none where a line break was consumed.
// Requires a stream that is not exhausted.
Result<std::optional<Statement>> parse_next_statement(TokenStream& stream);

// Parses the whole stream into a sink; gives the number of statements reported.
Result<std::uint64_t> parse_document(TokenStream& stream, DocumentSink& sink);

// The parser behind all of these, reporting statements and their content to a sink.
class BlockParser {
 public:
  // Reads the next statement, or only a line break; gives whether it reported a statement.
  // Requires a stream that is not exhausted.
  Result<bool> parse_next_statement(TokenStream& stream, DocumentSink& sink);

 private:
  Result<void> parse_heading(TokenStream& stream, DocumentSink& sink);
  Result<void> parse_list(TokenStream& stream, DocumentSink& sink);
  Result<void> parse_paragraph(TokenStream& stream, DocumentSink& sink);

  InlineParser inline_parser_;
};

}  // namespace zorvi

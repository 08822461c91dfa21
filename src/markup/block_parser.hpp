// The block parser: divides a token stream into headings, lists, paragraphs and comments.
#pragma once

#include <cstdint>
#include <vector>

#include "markup/document.hpp"
#include "markup/inline_parser.hpp"
#include "markup/token_stream.hpp"

namespace zorvi::core {

// Parses the stream into a sink from its position to its end; gives the number of statements
// reported. On failure the stream stays at the token where parsing failed and, when `failure`
// is given, it says what was being read there. When `stop` is given and becomes true, parsing
// ends after the statement under way, as if the stream ended there.
Result<std::uint64_t> parse_document(TokenStream& stream, DocumentSink& sink,
                                     FailureContext* failure = nullptr, const bool* stop = nullptr);

// A sink that keeps nothing of what it is told: checking a source needs no tree.
class IgnoringSink final : public DocumentSink {
 public:
  void open_statement(StatementKind, std::uint64_t) override {}
  void close_statement() override {}
  void open_container(ContainerKind) override {}
  void close_container() override {}
  void text(std::string_view) override {}
  void code(std::string_view) override {}
  void image(std::string_view, std::string_view) override {}
  void link(std::string_view, std::string_view, std::string_view) override {}
};

// parse_document into an IgnoringSink: the same verdict and message as parse_statements.
Result<std::uint64_t> check_statements(TokenStream& stream, FailureContext* failure = nullptr);

// Every statement of the stream, in order, as a tree; the stream is exhausted on success.
Result<std::vector<Statement>> parse_statements(TokenStream& stream);

}  // namespace zorvi::core

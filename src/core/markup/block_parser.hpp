// The block parser's entry points over a token stream: headings, lists, paragraphs and
// comments. The parser itself, parse_document over any token source and sink, is in
// markup/parsers.hpp.
#pragma once

#include <cstdint>
#include <vector>

#include "markup/document.hpp"
#include "markup/inline_parser.hpp"
#include "markup/parsers.hpp"
#include "markup/token_stream.hpp"

namespace zorvi::core {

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

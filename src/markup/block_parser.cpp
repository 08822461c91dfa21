// The block parser: headings, lists, paragraphs and comments, each ended where its line or its
// run of list lines ends. Inline content goes to the inline parser.
#include "markup/block_parser.hpp"

namespace zorvi::core {
namespace {

using enum TokenType;

// Reports statements and their content to a sink, one statement a call.
class BlockParser {
 public:
  // Reads the next statement, or only a line break; gives whether it reported a statement.
  // Requires a stream that is not exhausted.
  Result<bool> parse_next_statement(TokenStream& stream, DocumentSink& sink);
  const FailureContext& failure() const { return inline_parser_.failure(); }

 private:
  Result<void> parse_heading(TokenStream& stream, DocumentSink& sink);
  Result<void> parse_list(TokenStream& stream, DocumentSink& sink);
  Result<void> parse_paragraph(TokenStream& stream, DocumentSink& sink);

  InlineParser inline_parser_;
};

// heading := HeadingMarker+ inline* (NewLine | end)
Result<void> BlockParser::parse_heading(TokenStream& stream, DocumentSink& sink) {
  std::uint64_t level = 0;
  while (!stream.exhausted() && stream.current_type() == HeadingMarker) {
    stream.advance();
    ++level;
  }
  sink.open_statement(StatementKind::Heading, level);
  while (!stream.exhausted()) {
    if (stream.current_type() == NewLine) {
      stream.advance();
      break;
    }
    if (auto parsed = inline_parser_.parse_inline(stream, sink); !parsed) return parsed;
  }
  sink.close_statement();
  return {};
}

// list := (Squiggly item)+, one item a line
Result<void> BlockParser::parse_list(TokenStream& stream, DocumentSink& sink) {
  sink.open_statement(StatementKind::List, 0);
  while (!stream.exhausted() && stream.current_type() == Squiggly) {
    if (auto parsed = inline_parser_.parse_list_item(stream, sink); !parsed) return parsed;
  }
  sink.close_statement();
  return {};
}

// paragraph := inline+ up to a NewLine (consumed) or a Squiggly, comment or heading marker (kept)
Result<void> BlockParser::parse_paragraph(TokenStream& stream, DocumentSink& sink) {
  sink.open_statement(StatementKind::Paragraph, 0);
  while (!stream.exhausted()) {
    const TokenType type = stream.current_type();
    if (type == NewLine) {
      stream.advance();
      break;
    }
    if (type == Squiggly || type == UserComment || type == HeadingMarker) break;
    if (auto parsed = inline_parser_.parse_inline(stream, sink); !parsed) return parsed;
  }
  sink.close_statement();
  return {};
}

Result<bool> BlockParser::parse_next_statement(TokenStream& stream, DocumentSink& sink) {
  Result<void> parsed;
  switch (stream.current_type()) {
    case HeadingMarker:
      parsed = parse_heading(stream, sink);
      break;
    case Squiggly:
      parsed = parse_list(stream, sink);
      break;
    case UserComment:
      stream.advance();
      sink.open_statement(StatementKind::Comment, 0);
      sink.close_statement();
      break;
    case NewLine:
      stream.advance();
      return false;
    default:
      parsed = parse_paragraph(stream, sink);
      break;
  }
  if (!parsed) return std::move(parsed).take_error();
  return true;
}

}  // namespace

Result<std::uint64_t> parse_document(TokenStream& stream, DocumentSink& sink,
                                     FailureContext* failure, const bool* stop) {
  BlockParser parser;
  std::uint64_t statements = 0;
  while (!stream.exhausted() && !(stop && *stop)) {
    auto parsed = parser.parse_next_statement(stream, sink);
    if (!parsed) {
      if (failure) *failure = parser.failure();
      return std::move(parsed).take_error();
    }
    statements += parsed.value() ? 1 : 0;
  }
  return statements;
}

Result<std::uint64_t> check_statements(TokenStream& stream, FailureContext* failure) {
  IgnoringSink sink;
  return parse_document(stream, sink, failure);
}

Result<std::vector<Statement>> parse_statements(TokenStream& stream) {
  TreeBuilder tree;
  if (auto parsed = parse_document(stream, tree); !parsed) return std::move(parsed).take_error();
  return std::move(tree.statements);
}

}  // namespace zorvi::core

// The block parser: headings, lists, paragraphs and comments, each ended where its line or its
// run of list lines ends. Inline content goes to the inline parser.
#include "markup/block_parser.hpp"

#include "markup/inline_parser.hpp"

namespace zorvi {
namespace {

using enum TokenType;

// heading := HeadingMarker+ inline* (NewLine | end)
Result<Statement> parse_heading(TokenStream& stream) {
  Heading heading;
  heading.level = 0;
  while (!stream.exhausted() && stream.current_type() == HeadingMarker) {
    stream.advance();
    ++heading.level;
  }
  while (!stream.exhausted()) {
    if (stream.current_type() == NewLine) {
      stream.advance();
      break;
    }
    auto element = parse_inline(stream);
    if (!element) return std::move(element).take_error();
    heading.elements.push_back(std::move(element).value());
  }
  return Statement{std::move(heading)};
}

// list := (Squiggly item)+, one item a line
Result<Statement> parse_list(TokenStream& stream) {
  List list;
  while (!stream.exhausted() && stream.current_type() == Squiggly) {
    auto item = parse_list_item(stream);
    if (!item) return std::move(item).take_error();
    list.items.push_back(std::move(item).value());
  }
  return Statement{std::move(list)};
}

// paragraph := inline+ up to a NewLine (consumed) or a Squiggly, comment or heading marker (kept)
Result<Statement> parse_paragraph(TokenStream& stream) {
  Paragraph paragraph;
  while (!stream.exhausted()) {
    const TokenType type = stream.current_type();
    if (type == NewLine) {
      stream.advance();
      break;
    }
    if (type == Squiggly || type == UserComment || type == HeadingMarker) break;
    auto element = parse_inline(stream);
    if (!element) return std::move(element).take_error();
    paragraph.elements.push_back(std::move(element).value());
  }
  return Statement{std::move(paragraph)};
}

}  // namespace

Result<std::optional<Statement>> parse_next_statement(TokenStream& stream) {
  Result<Statement> statement = Statement{Comment{}};
  switch (stream.current_type()) {
    case HeadingMarker:
      statement = parse_heading(stream);
      break;
    case Squiggly:
      statement = parse_list(stream);
      break;
    case UserComment:
      stream.advance();
      break;
    case NewLine:
      stream.advance();
      return std::optional<Statement>();
    default:
      statement = parse_paragraph(stream);
      break;
  }
  if (!statement) return std::move(statement).take_error();
  return std::optional<Statement>(std::move(statement).value());
}

Result<std::vector<Statement>> parse_statements(TokenStream& stream) {
  std::vector<Statement> statements;
  while (!stream.exhausted()) {
    auto statement = parse_next_statement(stream);
    if (!statement) return std::move(statement).take_error();
    if (statement.value()) statements.push_back(std::move(*statement.value()));
  }
  return statements;
}

}  // namespace zorvi

// The compile pipeline: lex, parse, then emit every statement into one HTML text.
#include "html/compile.hpp"

#include "html/emitter.hpp"
#include "html/statement_stream.hpp"
#include "markup/block_parser.hpp"
#include "markup/lexer.hpp"
#include "markup/token_stream.hpp"

namespace zorvi {
namespace {

// The statements of the source; the tokens are dropped before emission begins.
Result<std::vector<Statement>> parse_source(std::string source) {
  auto tokens = lex(std::move(source));
  if (!tokens) return std::move(tokens).take_error();
  auto stream = TokenStream::create(std::move(tokens).value());
  if (!stream) return std::move(stream).take_error();
  return parse_statements(stream.value());
}

}  // namespace

Result<std::string> compile(std::string source) {
  const std::size_t source_size = source.size();
  auto statements = parse_source(std::move(source));
  if (!statements) return std::move(statements).take_error();
  auto stream = StatementStream::create(std::move(statements).value());
  if (!stream) return std::move(stream).take_error();

  std::string html;
  // Tags add about a tenth to ordinary prose; reserving a quarter more avoids regrowth.
  html.reserve(source_size + source_size / 4);
  HtmlWriter writer(html);
  while (stream.value().position() < stream.value().size()) {
    auto statement = stream.value().next();
    if (!statement) return std::move(statement).take_error();
    if (auto written = writer.write(statement.value()); !written) {
      return std::move(written).take_error();
    }
  }
  return html;
}

}  // namespace zorvi

// The compile pipeline: lex, then parse the statements and write their HTML as they are
// recognised. No tree is built: the writer takes the parsers' reports directly, and the output
// is the same as emitting a finished tree, because an error anywhere still discards it all.
#include "html/compile.hpp"

#include "html/emitter.hpp"
#include "markup/block_parser.hpp"
#include "markup/lexer.hpp"
#include "markup/token_stream.hpp"

namespace zorvi {

Result<std::string> compile(std::string source) {
  return compile(std::move(source), Output::unsafe);
}

Result<std::string> compile(std::string source, Output output) {
  const std::size_t source_size = source.size();
  auto tokens = lex(std::move(source));
  if (!tokens) return std::move(tokens).take_error();
  auto created = TokenStream::create(std::move(tokens).value());
  if (!created) return std::move(created).take_error();
  TokenStream& stream = created.value();

  std::string html;
  // Tags add about a tenth to ordinary prose; reserving a quarter more avoids regrowth.
  html.reserve(source_size + source_size / 4);
  HtmlWriter writer(html, output);
  auto statements = parse_document(stream, writer);
  if (!statements) return std::move(statements).take_error();
  if (statements.value() == 0) return support::fail("Statement vector cannot be empty.");
  return html;
}

}  // namespace zorvi

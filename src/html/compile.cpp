// The compile pipeline: open the document, then parse the statements and write their HTML as
// they are recognised. No tree is built: the writer takes the parsers' reports directly, and the
// output is the same as emitting a finished tree, because an error anywhere still discards it.
#include "html/compile.hpp"

#include "html/emitter.hpp"
#include "markup/block_parser.hpp"
#include "markup/token_stream.hpp"

namespace zorvi::core {

Result<std::string> compile(std::string_view source, Output output) {
  auto opened = open_document(source);
  if (!opened) return std::move(opened).take_error();
  TokenStream& stream = opened.value();

  std::string html;
  // Tags add about a tenth to ordinary prose; reserving a quarter more avoids regrowth.
  html.reserve(source.size() + source.size() / 4);
  HtmlWriter writer(html, output);
  auto statements = parse_document(stream, writer);
  if (!statements) return std::move(statements).take_error();
  if (statements.value() == 0) return support::fail("Statement vector cannot be empty.");
  return html;
}

}  // namespace zorvi::core

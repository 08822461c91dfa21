// The compile pipeline: open the document, then parse the statements and write their HTML as
// they are recognised. No tree is built and no token is kept: the cursor makes each token as
// the parsers read it and the writer takes their reports directly. The output is the same as
// emitting a finished tree, because an error anywhere still discards it.
#include "html/compile.hpp"

#include "html/html_writer.hpp"
#include "markup/parsers.hpp"
#include "markup/token_cursor.hpp"

namespace zorvi::core {

Result<std::string> compile(std::string_view source, Output output) {
  auto opened = TokenCursor::open(source);
  if (!opened) return std::move(opened).take_error();
  TokenCursor& cursor = opened.value();

  std::string html;
  // Tags add about a tenth to ordinary prose; reserving a quarter more avoids regrowth.
  html.reserve(source.size() + source.size() / 4);
  HtmlWriter writer(html, output);
  auto statements = parse_document(cursor, writer);
  if (!statements) return std::move(statements).take_error();
  if (statements.value() == 0) return support::fail(grammar::kNoStatement);
  return html;
}

}  // namespace zorvi::core

// run_document's rare paths: positions and hints are worked out here, and only for errors; a
// document without error costs one UTF-8 check and one parse.
#include "library/document_run.hpp"

#include <utility>

#include "library/hints.hpp"
#include "library/positions.hpp"
#include "markup/utf8_scan.hpp"

namespace zorvi::library::detail {

std::optional<Diagnostic> utf8_error(std::string_view source) {
  const std::size_t bad = core::first_invalid_utf8(source);
  if (bad == std::string_view::npos) return std::nullopt;
  Diagnostic error;
  error.kind = ZORVI_ERROR_INVALID_UTF8;
  error.code = "invalid-utf8";
  error.message = "stream did not contain valid UTF-8";
  error.position = Locator(source).locate(bad);
  error.end_offset = bad + 1;
  return error;
}

Diagnostic whole_source_error(zorvi_error_kind kind, std::string message) {
  Diagnostic error;
  error.kind = kind;
  error.code = kind == ZORVI_ERROR_EMPTY_SOURCE ? "empty-source" : "no-statement";
  error.message = std::move(message);
  error.position = zorvi_position{1, 1, 0};
  return error;
}

Diagnostic syntax_error(std::string message, const core::TokenCursor& cursor,
                        const core::FailureContext& context, Locator& locator) {
  // Running out of tokens is placed just past the end of the source, also when a look-ahead ran
  // out and the cursor itself still stands on a token.
  const bool at_end = cursor.exhausted() || message == core::grammar::kEndOfStream;
  const std::uint64_t offset = at_end ? cursor.size() : cursor.mark();
  std::optional<core::TokenType> found;
  if (!at_end) found = cursor.current_type();

  // The opening comes before the failure, so it is located first.
  zorvi_position opening{};
  if (context.construct != core::Construct::None) opening = locator.locate(context.opening);
  Diagnostic error;
  error.kind = ZORVI_ERROR_SYNTAX;
  error.code = "syntax-error";
  error.position = locator.locate(offset);
  error.end_offset = at_end ? error.position.offset : cursor.end();
  Explanation explanation = explain(message, found, context, opening);
  error.hint = std::move(explanation.hint);
  if (explanation.has_opening) error.opening = opening;
  error.message = std::move(message);
  return error;
}

bool skip_line(core::TokenCursor& cursor) {
  while (!cursor.exhausted()) {
    const core::TokenType type = cursor.current_type();
    cursor.advance();
    if (type == core::TokenType::NewLine) break;
  }
  return !cursor.exhausted();
}

}  // namespace zorvi::library::detail

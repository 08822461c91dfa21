// run_document: positions and hints are worked out here, and only for errors; a document
// without error costs one UTF-8 check and one parse.
#include "library/document_run.hpp"

#include <optional>
#include <string>
#include <utility>

#include "library/hints.hpp"
#include "library/positions.hpp"
#include "library/utf8_check.hpp"
#include "markup/block_parser.hpp"

namespace zorvi::library {
namespace {

Diagnostic whole_source_error(zorvi_error_kind kind, std::string message) {
  Diagnostic error;
  error.kind = kind;
  error.message = std::move(message);
  error.position = zorvi_position{1, 1, 0};
  return error;
}

Diagnostic syntax_error(std::string message, const core::TokenStream& stream,
                        const core::FailureContext& context, Locator& locator) {
  // Running out of tokens is placed just past the end of the source, also when a look-ahead ran
  // out and the stream itself still stands on a token.
  const bool at_end = stream.exhausted() || message == "Unexpected end of token stream.";
  const std::uint64_t token = at_end ? stream.size() : stream.position();
  std::optional<core::TokenType> found;
  if (!at_end) found = stream.current_type();

  // The opening comes before the failure, so it is located first.
  zorvi_position opening{};
  if (context.construct != core::Construct::None) {
    opening = locator.locate(stream.offset(context.opening));
  }
  Diagnostic error;
  error.kind = ZORVI_ERROR_SYNTAX;
  error.position = locator.locate(stream.offset(token));
  error.end_offset = at_end ? error.position.offset : stream.offset(token + 1);
  Explanation explanation = explain(message, found, context, opening);
  error.hint = std::move(explanation.hint);
  if (explanation.has_opening) error.opening = opening;
  error.message = std::move(message);
  return error;
}

// Moves past the next line break at or after the failing token; false when nothing is left.
bool skip_line(core::TokenStream& stream) {
  while (!stream.exhausted()) {
    const core::TokenType type = stream.current_type();
    stream.advance();
    if (type == core::TokenType::NewLine) break;
  }
  return !stream.exhausted();
}

}  // namespace

RunOutcome run_document(std::string_view source, unsigned options, core::DocumentSink& sink,
                        std::size_t max_errors, RunObserver* observer) {
  RunOutcome outcome;
  if ((options & ZORVI_OPT_VALID_UTF8) == 0) {
    if (const std::size_t bad = first_invalid_utf8(source); bad != std::string_view::npos) {
      Diagnostic error;
      error.kind = ZORVI_ERROR_INVALID_UTF8;
      error.message = "stream did not contain valid UTF-8";
      error.position = Locator(source).locate(bad);
      error.end_offset = bad + 1;
      outcome.diagnostics.push_back(std::move(error));
      return outcome;
    }
  }
  auto opened = core::open_document(source);
  if (!opened) {
    outcome.diagnostics.push_back(
        whole_source_error(ZORVI_ERROR_EMPTY_SOURCE, std::move(opened).error()));
    return outcome;
  }
  core::TokenStream& stream = opened.value();
  if (observer) observer->opened(stream);

  Locator locator(source);
  const bool* stop = observer ? observer->stop_flag() : nullptr;
  std::uint64_t statements = 0;
  for (;;) {
    core::FailureContext context;
    auto parsed = core::parse_document(stream, sink, &context, stop);
    if (parsed) {
      statements += parsed.value();
      break;
    }
    Diagnostic error = syntax_error(std::move(parsed).error(), stream, context, locator);
    if (observer) observer->failed(error.position.offset);
    outcome.diagnostics.push_back(std::move(error));
    const bool more = skip_line(stream);
    if (!more || (stop && *stop)) break;
    if (outcome.diagnostics.size() == max_errors) {
      outcome.truncated = true;
      break;
    }
  }
  if (outcome.diagnostics.empty() && statements == 0) {
    outcome.diagnostics.push_back(
        whole_source_error(ZORVI_ERROR_NO_STATEMENT, "Statement vector cannot be empty."));
  }
  return outcome;
}

}  // namespace zorvi::library

// The one path every library call takes through a source: UTF-8 check, opening the document,
// parsing into a sink, and resuming after errors, with each error placed and explained.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "html/safe_html.hpp"
#include "library/result.hpp"
#include "markup/document_sink.hpp"
#include "markup/parsers.hpp"
#include "markup/token_cursor.hpp"
#include "markup/validator.hpp"
#include "support/lines.hpp"

namespace zorvi::library {

// Hooks for a sink that follows the source: told of the cursor once the document is open, and
// of each error's offset, where the nodes it still has open end.
class RunObserver {
 public:
  virtual void opened(const core::TokenCursor& cursor) = 0;
  virtual void failed(std::size_t offset) = 0;
  // Becomes true when the sink wants no more statements; the run then ends without error.
  virtual const bool* stop_flag() const = 0;

 protected:
  ~RunObserver() = default;
};

struct RunOutcome {
  std::vector<Diagnostic> diagnostics;  // in source order; the first is compile's error
  bool truncated = false;               // stopped at max_errors with text left
};

namespace detail {

// The diagnostic of a source that is not UTF-8, or nothing when it is.
std::optional<Diagnostic> utf8_error(std::string_view source);
// A diagnostic placed at the start of the source.
Diagnostic whole_source_error(zorvi_error_kind kind, std::string message);
// The diagnostic of a parse that failed with `message` where the cursor stands. The parse began
// at `segment_start`, the start of a statement, in `source`.
Diagnostic syntax_error(std::string message, const core::TokenCursor& cursor,
                        const core::FailureContext& context, support::LineScanner& lines,
                        std::string_view source, std::uint64_t segment_start);
// Moves past the next line break at or after the failing token; false when nothing is left.
bool skip_line(core::TokenCursor& cursor);

}  // namespace detail

// Parses the source into the sink. Unless the options say the text is valid UTF-8 it is
// checked first. After an error, parsing resumes at the first token after the next line break
// at or after the failing token, until max_errors errors (0: no limit) are found or the source
// ends. A source without error and without statement gives the no-statement error. The sink is
// a template parameter so that each call site's sink is called directly. A sink that keeps
// nothing needs only the verdict: a document that the validator passes has nothing to report,
// and only one it does not pass is parsed, to find its errors.
template <typename Sink>
RunOutcome run_document(std::string_view source, unsigned options, Sink& sink,
                        std::size_t max_errors, RunObserver* observer = nullptr) {
  RunOutcome outcome;
  if ((options & ZORVI_OPT_VALID_UTF8) == 0) {
    if (auto error = detail::utf8_error(source)) {
      outcome.diagnostics.push_back(std::move(*error));
      return outcome;
    }
  }
  if constexpr (std::is_same_v<Sink, core::IgnoringSink>) {
    if (!observer && core::is_valid_document(source)) return outcome;
  }
  auto opened = core::TokenCursor::open(source);
  if (!opened) {
    outcome.diagnostics.push_back(
        detail::whole_source_error(ZORVI_ERROR_EMPTY_SOURCE, std::move(opened).error()));
    return outcome;
  }
  core::TokenCursor& cursor = opened.value();
  if (observer) observer->opened(cursor);

  support::LineScanner lines(source);
  const bool* stop = observer ? observer->stop_flag() : nullptr;
  std::uint64_t statements = 0;
  for (;;) {
    core::FailureContext context;
    const std::uint64_t segment_start = cursor.mark();
    auto parsed = core::parse_document(cursor, sink, &context, stop);
    if (parsed) {
      statements += parsed.value();
      break;
    }
    Diagnostic error = detail::syntax_error(std::move(parsed).error(), cursor, context, lines,
                                            source, segment_start);
    if (observer) observer->failed(error.position.offset);
    outcome.diagnostics.push_back(std::move(error));
    const bool more = detail::skip_line(cursor);
    if (!more || (stop && *stop)) break;
    if (outcome.diagnostics.size() == max_errors) {
      outcome.truncated = true;
      break;
    }
  }
  if (outcome.diagnostics.empty() && statements == 0) {
    outcome.diagnostics.push_back(
        detail::whole_source_error(ZORVI_ERROR_NO_STATEMENT, core::grammar::kNoStatement));
  }
  return outcome;
}

// The output the options ask for: safe unless ZORVI_OPT_UNSAFE.
inline core::Output output_of(unsigned options) {
  return (options & ZORVI_OPT_UNSAFE) != 0 ? core::Output::unsafe : core::Output::safe;
}

// The text of a pointer and length from the C API: NULL stands for the empty source.
inline std::string_view source_of(const char* text, std::size_t length) {
  return text ? std::string_view(text, length) : std::string_view();
}

}  // namespace zorvi::library

// run_document's rare paths: positions, codes, hints and fixes are worked out here, and only for
// errors; a document without error costs one UTF-8 check and one parse.
#include "library/document_run.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "library/hints.hpp"
#include "markup/utf8_scan.hpp"

namespace zorvi::library::detail {
namespace {

// Keeps what is open as a parse goes: the statement and its open spans and list items.
class OpenRecorder final : public core::DocumentSink {
 public:
  void open_statement(core::StatementKind kind, std::uint64_t) override { open_.statement = kind; }
  void close_statement() override {}
  void open_container(core::ContainerKind kind) override { open_.containers.push_back(kind); }
  void close_container() override { open_.containers.pop_back(); }
  void text(std::string_view) override {}
  void code(std::string_view) override {}
  void image(std::string_view, std::string_view) override {}
  void link(std::string_view, std::string_view, std::string_view) override {}

  OpenAtFailure take() { return std::move(open_); }

 private:
  OpenAtFailure open_;
};

// Parses the failing part of the source again, from the start of its statement, to learn what
// was open where it failed. Each part is read again at most once, so the cost stays linear.
OpenAtFailure reparse(std::string_view source, std::uint64_t segment_start) {
  OpenRecorder recorder;
  auto cursor = core::TokenCursor::open(source.substr(segment_start));
  if (cursor) static_cast<void>(core::parse_document(cursor.value(), recorder));
  return recorder.take();
}

// The position of an offset, which is kept within the source.
zorvi_position position_at(support::LineScanner& lines, std::string_view source,
                           std::size_t offset) {
  const support::LineColumn at = lines.at(offset);
  return zorvi_position{at.line, at.column, std::min(offset, source.size())};
}

}  // namespace

std::optional<Diagnostic> utf8_error(std::string_view source) {
  const std::size_t bad = core::first_invalid_utf8(source);
  if (bad == std::string_view::npos) return std::nullopt;
  Diagnostic error;
  error.kind = ZORVI_ERROR_INVALID_UTF8;
  error.code = "invalid-utf8";
  error.message = "stream did not contain valid UTF-8";
  support::LineScanner lines(source);
  error.position = position_at(lines, source, bad);
  error.end_offset = bad + 1;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(source[bad]));
  error.hint = std::string("the byte ") + byte +
               " is not part of a valid UTF-8 character; save the document as UTF-8";
  // Only offered: a byte of another encoding is text the writer would lose.
  error.fixes.push_back(Fix{bad, bad + 1, "\xEF\xBF\xBD",
                            "replace the byte with U+FFFD, the replacement character", false});
  return error;
}

Diagnostic whole_source_error(zorvi_error_kind kind, std::string message) {
  Diagnostic error;
  error.kind = kind;
  const bool empty = kind == ZORVI_ERROR_EMPTY_SOURCE;
  error.code = empty ? "empty-source" : "no-statement";
  error.hint = empty ? "a document needs at least one statement, such as a line of text"
                     : "the document holds only line breaks; a document needs at least one "
                       "statement, such as a line of text";
  error.message = std::move(message);
  error.position = zorvi_position{1, 1, 0};
  return error;
}

Diagnostic syntax_error(std::string message, const core::TokenCursor& cursor,
                        const core::FailureContext& context, support::LineScanner& lines,
                        std::string_view source, std::uint64_t segment_start) {
  // Running out of tokens is placed just past the end of the source, also when a look-ahead ran
  // out and the cursor itself still stands on a token.
  const bool at_end = cursor.exhausted() || ran_out_of_tokens(context.cause);
  const std::uint64_t offset = at_end ? cursor.size() : cursor.mark();
  FailureSite site;
  site.source = source;
  if (!at_end) site.found = cursor.current_type();
  site.offset = offset;
  site.context = context;
  // The opening comes before the failure, so it is located first.
  if (context.construct != core::Construct::None) {
    site.opening = position_at(lines, source, context.opening);
  }

  Diagnostic error;
  error.kind = ZORVI_ERROR_SYNTAX;
  error.position = position_at(lines, source, offset);
  error.end_offset = at_end ? error.position.offset : cursor.end();
  Explanation explanation =
      explain(site, [source, segment_start] { return reparse(source, segment_start); });
  error.code = std::move(explanation.code);
  error.hint = std::move(explanation.hint);
  error.fixes = std::move(explanation.fixes);
  if (explanation.has_opening) error.opening = site.opening;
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

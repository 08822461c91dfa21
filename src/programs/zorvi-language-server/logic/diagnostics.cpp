// Library diagnostics converted to document ranges.
#include "logic/diagnostics.hpp"

#include <algorithm>
#include <string_view>

#include "library/internal.hpp"
#include "zorvi/zorvi.hpp"

namespace zorvi::language_server {

namespace {

// Opening markers are one character (`_`, `*`, `<`) or the four bytes `>(%[` and `>($[`.
std::size_t marker_end(std::string_view text, std::size_t offset) {
  // An offset at or past the end, even in an empty text, gives the text's size, so the byte read
  // next exists.
  if (offset >= text.size()) return text.size();
  // The cap matters when the text stops inside a marker: a `>` at offset 8 of a 10-byte text gives
  // 10, not 12.
  if (text[offset] == '>') return std::min(offset + internal::kLinkedItemOpening, text.size());
  return offset + 1;
}

// Stands in for the hint when an error has an opening marker but no hint, so that its note still
// has a message.
constexpr std::string_view opening_without_hint = "The construct began here.";

// True for an empty text too, where nothing is found; a single space or tab makes it false.
bool only_line_breaks(std::string_view text) {
  return text.find_first_not_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::vector<DocumentDiagnostic> diagnose(const Document& document, PositionEncoding encoding) {
  const std::string& text = document.text();
  const std::vector<Diagnostic> found = check(text, max_document_errors);
  PositionConverter positions = document.converter(encoding);
  std::vector<DocumentDiagnostic> diagnostics;
  diagnostics.reserve(found.size());
  for (const Diagnostic& error : found) {
    DocumentDiagnostic diagnostic;
    diagnostic.message = error.message;
    diagnostic.code = error.code;
    const bool blank =
        error.kind == ErrorKind::empty_source || error.kind == ErrorKind::no_statement;
    // The kind alone does not lower the severity: a document of blanks with a space among them
    // stays an error.
    if (blank && only_line_breaks(text)) diagnostic.severity = Severity::information;
    if (error.opening) {
      const std::size_t begin = error.opening->offset;
      diagnostic.note = DiagnosticNote{positions.range_of(begin, marker_end(text, begin)),
                                       error.hint.value_or(std::string(opening_without_hint))};
    }
    // Read from the hint and not from the note, because a note at an opening marker may carry only
    // the fallback sentence.
    diagnostic.note_is_hint = error.hint.has_value();
    const std::size_t begin = error.position.offset;
    // An end before the start, such as one left at 0, gives an empty range at the error.
    diagnostic.range = positions.range_of(begin, std::max(begin, error.end_offset));
    // Copies the range just set, so this has to come after it.
    if (!error.opening && error.hint)
      diagnostic.note = DiagnosticNote{diagnostic.range, *error.hint};
    for (const Fix& fix : error.fixes) {
      // Both ends are put in order and within the text: offset 12 with end 0 in a 10-byte text
      // becomes the empty range at 10, an insertion at the end.
      const std::size_t end = std::min(std::max(fix.offset, fix.end_offset), text.size());
      diagnostic.fixes.push_back(DocumentFix{positions.range_of(std::min(fix.offset, end), end),
                                             fix.replacement, fix.description, fix.preferred});
    }
    diagnostics.push_back(std::move(diagnostic));
  }
  return diagnostics;
}

}  // namespace zorvi::language_server

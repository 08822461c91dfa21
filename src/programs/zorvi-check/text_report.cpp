// Text report of zorvi-check. Every line of it is built here; the positions come from the
// library and are only used to cut the source line and place the caret.
#include "text_report.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <string_view>

#include "support/lines.hpp"
#include "support/utf8.hpp"

namespace check_cli {
namespace {

// clang's choice of escapes; the note is cyan as in gcc, which stays readable on dark themes.
struct Style {
  std::string_view bold, error, note, caret, fixit, reset;
};
constexpr Style plain{"", "", "", "", "", ""};
constexpr Style colored{"\033[1m",    "\033[1;31m", "\033[1;36m",
                        "\033[1;32m", "\033[0;32m", "\033[0m"};

// The columns a terminal gives the character: two for wide ones such as 漢, none for combining
// marks, one for a malformed byte (shown as one replacement character).
std::size_t display_width(char32_t code_point) {
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(code_point));
  return width > 0 ? static_cast<std::size_t>(width) : 0;
}

std::size_t display_width(std::string_view bytes) {
  std::size_t width = 0;
  while (!bytes.empty()) {
    const support::utf8::Decoded step = support::utf8::decode(bytes);
    width += display_width(step.code_point);
    bytes.remove_prefix(step.length);
  }
  return width;
}

// Blanks as wide as the bytes, keeping their tabs so that a caret lines up wherever the
// terminal puts its tab stops.
std::string indent_under(std::string_view bytes) {
  std::string blanks;
  for (std::size_t tab; (tab = bytes.find('\t')) != std::string_view::npos;) {
    blanks.append(display_width(bytes.substr(0, tab)), ' ');
    blanks += '\t';
    bytes.remove_prefix(tab + 1);
  }
  blanks.append(display_width(bytes), ' ');
  return blanks;
}

std::string location(const std::string& path, std::size_t line, std::size_t column) {
  return path + ':' + std::to_string(line) + ':' + std::to_string(column);
}

std::string location(const std::string& path, const zorvi::Position& at) {
  return location(path, at.line, at.column);
}

// "WHERE: LABEL: MESSAGE": the place in bold, the label in its colour; errors' messages in bold,
// followed by the code in brackets as gcc shows a warning's option.
void append_headline(std::string_view where, std::string_view label, std::string_view message,
                     const Style& style, std::string& out, std::string_view code = {}) {
  const bool error = label == "error";
  out += style.bold;
  out += where;
  out += ": ";
  out += style.reset;
  out += error ? style.error : style.note;
  out += label;
  out += ": ";
  out += style.reset;
  if (error) out += style.bold;
  out += message;
  if (error) out += style.reset;
  if (!code.empty()) {
    out += " [";
    out += code;
    out += ']';
  }
  out += '\n';
}

// A replacement that fits on a fix-it line: no line break would cut it.
bool shows_on_one_line(std::string_view replacement) {
  return !replacement.empty() && replacement.find_first_of("\r\n") == std::string_view::npos;
}

// The source line holding offset, then a caret under the character at offset with a ~ for each
// further column up to end_offset, and, under them, the replacement of a fix, as clang shows
// a fix-it.
void append_source_line(std::string_view source, std::size_t offset, std::size_t end_offset,
                        const Style& style, std::string& out, std::string_view replacement = {}) {
  const support::LineSpan line = support::line_around(source, offset);
  offset = std::min(offset, source.size());
  out.append(source.substr(line.begin, line.end - line.begin));
  out += '\n';
  const std::string indent = indent_under(source.substr(line.begin, offset - line.begin));
  out += indent;
  out += style.caret;
  out += '^';
  const std::size_t token_end = std::clamp(end_offset, offset, line.end);
  const std::size_t columns = display_width(source.substr(offset, token_end - offset));
  if (columns > 1) out.append(columns - 1, '~');
  out += style.reset;
  out += '\n';
  if (!shows_on_one_line(replacement)) return;
  out += indent;
  out += style.fixit;
  out += replacement;
  out += style.reset;
  out += '\n';
}

bool on_line_of(std::string_view source, std::size_t offset, const zorvi::Fix& fix) {
  const support::LineSpan line = support::line_around(source, offset);
  return fix.offset >= line.begin && fix.end_offset <= line.end;
}

// The preferred fix when it can be shown under the error's own caret.
const zorvi::Fix* fix_under_caret(const FileReport& report, const zorvi::Diagnostic& diagnostic) {
  for (const zorvi::Fix& fix : diagnostic.fixes) {
    if (fix.preferred && fix.offset == diagnostic.position.offset &&
        shows_on_one_line(fix.replacement) &&
        on_line_of(report.source, diagnostic.position.offset, fix)) {
      return &fix;
    }
  }
  return nullptr;
}

// Each fix as a note of its own: its description at the place it edits, the range it replaces
// and its fix-it line. The one already shown under the error's caret gets its description only.
void append_fixes(const FileReport& report, const support::LineStarts& lines,
                  const zorvi::Diagnostic& diagnostic, const zorvi::Fix* shown, const Style& style,
                  std::string& out) {
  for (const zorvi::Fix& fix : diagnostic.fixes) {
    const support::LineColumn at = lines.at(fix.offset);
    // The one --fix applies is marked, as it is not always the one under the caret.
    append_headline(location(report.path, at.line, at.column), "note",
                    fix.preferred ? fix.description + " (preferred)" : fix.description, style, out);
    if (&fix != shown) {
      append_source_line(report.source, fix.offset, fix.end_offset, style, out, fix.replacement);
    }
  }
}

void append_diagnostic(const FileReport& report, const support::LineStarts& lines,
                       const zorvi::Diagnostic& diagnostic, const Style& style, std::string& out) {
  append_headline(location(report.path, diagnostic.position), "error", diagnostic.message, style,
                  out, diagnostic.code);
  // An empty document, or one of line breaks only, has no token to point at.
  const bool whole_document = diagnostic.kind == zorvi::ErrorKind::empty_source ||
                              diagnostic.kind == zorvi::ErrorKind::no_statement;
  const zorvi::Fix* shown = whole_document ? nullptr : fix_under_caret(report, diagnostic);
  if (!whole_document) {
    append_source_line(report.source, diagnostic.position.offset, diagnostic.end_offset, style, out,
                       shown ? std::string_view(shown->replacement) : std::string_view());
  }
  if (diagnostic.hint) {
    if (diagnostic.opening) {
      append_headline(location(report.path, *diagnostic.opening), "note", *diagnostic.hint, style,
                      out);
      append_source_line(report.source, diagnostic.opening->offset, diagnostic.opening->offset,
                         style, out);
    } else {
      // The source line was just shown; the hint alone says the rest.
      append_headline(location(report.path, diagnostic.position), "note", *diagnostic.hint, style,
                      out);
    }
  }
  append_fixes(report, lines, diagnostic, shown, style, out);
}

}  // namespace

void append_text_report(const FileReport& report, bool color, std::string& out) {
  const Style& style = color ? colored : plain;
  if (report.error) {
    append_headline(report.path, "error", *report.error, style, out);
    return;
  }
  if (report.fixes_applied > 0) {
    append_headline(report.path, "note", applied_fixes_note(report.fixes_applied), style, out);
  }
  if (!report.diagnostics.empty()) {
    // Once for the file, so that placing each fix is a lookup, whatever the number of errors.
    const support::LineStarts lines(report.source);
    for (const zorvi::Diagnostic& diagnostic : report.diagnostics) {
      append_diagnostic(report, lines, diagnostic, style, out);
    }
  }
  if (report.truncated) {
    append_headline(report.path, "note", truncated_note(report.diagnostics.size()), style, out);
  }
  if (report.fix_error) {
    append_headline(report.path, "error", fix_error_note(*report.fix_error), style, out);
  }
}

}  // namespace check_cli

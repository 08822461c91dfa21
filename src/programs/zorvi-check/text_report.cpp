// Text report of zorvi-check. Every line of it is built here; the positions come from the
// library and are only used to cut the source line and place the caret.
#include "text_report.hpp"

#include <algorithm>
#include <string_view>

namespace check_cli {
namespace {

// clang's choice of escapes; the note is cyan as in gcc, which stays readable on dark themes.
struct Style {
  std::string_view bold, error, note, caret, reset;
};
constexpr Style plain{"", "", "", "", ""};
constexpr Style colored{"\033[1m", "\033[1;31m", "\033[1;36m", "\033[1;32m", "\033[0m"};

bool is_line_break(char byte) { return byte == '\n' || byte == '\r'; }
bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

struct Line {
  std::size_t begin;
  std::size_t end;  // at the line break or the end of the source
};

// The line holding offset; an offset at a line break belongs to the line the break ends.
Line line_at(std::string_view source, std::size_t offset) {
  offset = std::min(offset, source.size());
  std::size_t begin = offset;
  while (begin > 0 && !is_line_break(source[begin - 1])) --begin;
  std::size_t end = offset;
  while (end < source.size() && !is_line_break(source[end])) ++end;
  return {begin, end};
}

std::string location(const std::string& path, const zorvi::Position& at) {
  return path + ':' + std::to_string(at.line) + ':' + std::to_string(at.column);
}

// "WHERE: LABEL: MESSAGE": the place in bold, the label in its colour; errors' messages in bold.
void append_headline(std::string_view where, std::string_view label, std::string_view message,
                     const Style& style, std::string& out) {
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
  out += '\n';
}

// The source line, then a caret under the character at offset, followed by a ~ for each further
// character of the failing token up to end_offset. The caret line keeps the source's tabs so
// that it lines up wherever the terminal puts its tab stops.
void append_source_line(std::string_view source, std::size_t offset, std::size_t end_offset,
                        const Style& style, std::string& out) {
  const Line line = line_at(source, offset);
  offset = std::min(offset, source.size());
  out.append(source.substr(line.begin, line.end - line.begin));
  out += '\n';
  for (std::size_t at = line.begin; at < offset; ++at) {
    if (source[at] == '\t') {
      out += '\t';
    } else if (starts_character(source[at])) {
      out += ' ';
    }
  }
  out += style.caret;
  out += '^';
  const std::size_t token_end = std::min(end_offset, line.end);
  for (std::size_t at = offset + 1; at < token_end; ++at) {
    if (starts_character(source[at])) out += '~';
  }
  out += style.reset;
  out += '\n';
}

void append_diagnostic(const FileReport& report, const zorvi::Diagnostic& diagnostic,
                       const Style& style, std::string& out) {
  append_headline(location(report.path, diagnostic.position), "error", diagnostic.message, style,
                  out);
  // An empty document, or one of line breaks only, has no token to point at.
  const bool whole_document = diagnostic.kind == zorvi::ErrorKind::empty_source ||
                              diagnostic.kind == zorvi::ErrorKind::no_statement;
  if (!whole_document) {
    append_source_line(report.source, diagnostic.position.offset, diagnostic.end_offset, style,
                       out);
  }
  if (!diagnostic.hint) return;
  if (diagnostic.opening) {
    append_headline(location(report.path, *diagnostic.opening), "note", *diagnostic.hint, style,
                    out);
    append_source_line(report.source, diagnostic.opening->offset, diagnostic.opening->offset, style,
                       out);
  } else {
    // The source line was just shown; the hint alone says the rest.
    append_headline(location(report.path, diagnostic.position), "note", *diagnostic.hint, style,
                    out);
  }
}

}  // namespace

void append_text_report(const FileReport& report, bool color, std::string& out) {
  const Style& style = color ? colored : plain;
  if (report.error) {
    append_headline(report.path, "error", *report.error, style, out);
    return;
  }
  for (const zorvi::Diagnostic& diagnostic : report.diagnostics) {
    append_diagnostic(report, diagnostic, style, out);
  }
  if (report.truncated) {
    append_headline(report.path, "note",
                    "too many errors; stopped after " + std::to_string(report.diagnostics.size()) +
                        " (--max-errors)",
                    style, out);
  }
}

}  // namespace check_cli

// Workflow commands with the protocol's escaping: in the message, `%`, CR and LF; in a property
// value, also `:` and `,`, which would otherwise end the value.
#include "github_report.hpp"

#include <string_view>

namespace check_cli {
namespace {

// Goes byte by byte and never rescans its output, so the `%` of an escape it has just written is
// not escaped again. `a:b,5%` becomes `a%3Ab%2C5%25` as a property value and `a:b,5%25` as a
// message.
std::string escaped(std::string_view text, bool property) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      case ':':
        out += property ? "%3A" : ":";
        break;
      case ',':
        out += property ? "%2C" : ",";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// `properties` must arrive with its values already escaped, because its own `,` and `=` are syntax
// here; `message` must arrive raw, or its `%` signs would be escaped twice.
void append_command(std::string_view command, std::string_view properties, std::string_view message,
                    std::string& out) {
  out += "::";
  out += command;
  out += ' ';
  out += properties;
  out += "::";
  out += escaped(message, false);
  out += '\n';
}

std::string file_property(const FileReport& report) { return "file=" + escaped(report.path, true); }

}  // namespace

void append_github_report(const FileReport& report, std::string& out) {
  const std::string file = file_property(report);
  // This error stands alone: nothing else in the report is written after it.
  if (report.error) return append_command("error", file, *report.error, out);
  if (report.fixes_applied > 0) {
    append_command("notice", file, applied_fixes_note(report.fixes_applied), out);
  }
  for (const zorvi::Diagnostic& diagnostic : report.diagnostics) {
    const zorvi::Position& at = diagnostic.position;
    std::string properties =
        file + ",line=" + std::to_string(at.line) + ",col=" + std::to_string(at.column);
    if (!diagnostic.code.empty()) properties += ",title=" + escaped(diagnostic.code, true);
    std::string message = diagnostic.message;
    // The line feed turns into `%0A` in append_command, which keeps the hint within the same
    // one-line command.
    if (diagnostic.hint) message += "\n" + *diagnostic.hint;
    append_command("error", properties, message, out);
  }
  if (report.truncated) {
    append_command("warning", file, truncated_note(report.diagnostics.size()), out);
  }
  // Unlike `error`, this one is added after the diagnostics and does not replace them.
  if (report.fix_error) append_command("error", file, fix_error_note(*report.fix_error), out);
}

}  // namespace check_cli

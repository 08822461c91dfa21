// What zorvi-check found in one file: its errors, or why it could not be read. The reports in
// text_report.hpp and json_report.hpp render these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "zorvi/zorvi.hpp"

namespace check_cli {

struct FileReport {
  std::string path;                  // as given, or "<stdin>" for "-"
  std::string source;                // the bytes read; empty when unreadable
  std::optional<std::string> error;  // the system's description when the file was unreadable
  std::vector<zorvi::Diagnostic> diagnostics;
  bool truncated = false;                // more errors follow the last one reported (--max-errors)
  std::size_t fixes_applied = 0;         // by --fix, now in the file
  std::optional<std::string> fix_error;  // why the fixed bytes could not be written
};

// The words of the notes that every report format shows alike.
inline std::string applied_fixes_note(std::size_t count) {
  return "applied " + std::to_string(count) + (count == 1 ? " fix" : " fixes");
}
inline std::string truncated_note(std::size_t count) {
  return "too many errors; stopped after " + std::to_string(count) + " (--max-errors)";
}
inline std::string fix_error_note(const std::string& error) {
  return "cannot write the fixes: " + error;
}

}  // namespace check_cli

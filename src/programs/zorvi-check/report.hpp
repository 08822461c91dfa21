// What zorvi-check found in one file: its errors, or why it could not be read. The reports in
// text_report.hpp and json_report.hpp render these.
#pragma once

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
  bool truncated = false;  // more errors follow the last one reported (--max-errors)
};

}  // namespace check_cli

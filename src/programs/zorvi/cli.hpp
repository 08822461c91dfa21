// The driver: parses the command line, picks one command and gives its one result text.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorvi::cli {

// The failure of a run: one message, shown exactly as it stands.
struct RunError {
  std::string message;

  friend bool operator==(const RunError&, const RunError&) = default;
};

// A success text (for standard output) or a RunError (for standard error).
using RunOutcome = std::variant<std::string, RunError>;

// Runs one command. The first entry is the program path, which is never used.
RunOutcome run_cli(const std::vector<std::string>& process_arguments);

// "CLI error: " and a message of the argument library.
RunError cli_error(std::string_view message);

// The lint verdict for the file at `path`, as typed on the command line.
RunOutcome lint_file(const std::string& path);

}  // namespace zorvi::cli

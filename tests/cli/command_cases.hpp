// The command lines that both runners check: the driver in process (tests/cli/run_cli_test.cpp)
// and the built binary in a child process (tests/e2e/e2e_test.cpp). One run each, in an empty
// directory filled with `before`, with the usual umask 022.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "scratch_directory.hpp"

namespace zorvi::testing {

struct CommandCase {
  const char* name;
  std::vector<std::string> arguments;  // after the program path
  Tree before;
  std::string out;  // the result line on standard output, without its line feed; or empty
  std::string err;  // the error line on standard error, without its line feed; or empty
  Tree created;     // entries the run adds to `before`
};

inline void PrintTo(const CommandCase& test, std::ostream* out) { *out << test.name; }

// The text of --help, without the line feed that ends the printed line.
inline const std::string help_text =
    "-b --build build DATA  compiles a Zorvi file\n"
    "-v --version version   displays version information\n"
    "-l --lint lint DATA    lints a Zorvi file\n"
    "-o --out out DATA      the name of the output file\n"
    "-h --help help         displays usage information";

// The source of most cases, as notes.txt, and the HTML it compiles to. Inline, so that they are
// initialised before any table built from them.
inline const std::string notes_source = "<3 Title\nSome _bold_ and *italic* text.\n~ one\n~ two\n";
inline const std::string notes_html =
    "<h1> Title</h1><p>Some <strong>bold</strong> and <i>italic</i> text.</p>"
    "<ul><li> one</li><li> two</li></ul>";

// The system's text for an error number, as the command words it: "... (os error N)".
std::string os_error(int number);

const std::vector<CommandCase>& command_cases();

}  // namespace zorvi::testing

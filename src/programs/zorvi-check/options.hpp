// The command line of zorvi-check: which files and trees, which report format, how many errors,
// whether to colour and whether to fix. Parsing never prints; a usage error comes back as its
// message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/result.hpp"
#include "zorvi/zorvi.h"

namespace check_cli {

enum class Format { text, json, sarif, github };
enum class ColorChoice { automatic, always, never };
enum class Action { check, help, version };

struct Options {
  Action action = Action::check;
  Format format = Format::text;
  ColorChoice color = ColorChoice::automatic;
  std::size_t max_errors = ZORVI_DEFAULT_MAX_ERRORS;
  bool fix = false;                   // rewrite each file with its preferred fixes first
  std::vector<std::string> excludes;  // globs of paths and names to leave out
  std::vector<std::string> files;     // files and directories; "-" is standard input
};

support::Result<Options> parse_options(int argc, char** argv);

extern const char* const help_text;
extern const char* const version_text;

}  // namespace check_cli

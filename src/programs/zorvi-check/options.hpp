// The command line of zorvi-check: which files, which report format, how many errors and whether
// to colour. Parsing never prints; a usage error comes back as its message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/result.hpp"

namespace check_cli {

enum class Format { text, json, sarif };
enum class ColorChoice { automatic, always, never };
enum class Action { check, help, version };

struct Options {
  Action action = Action::check;
  Format format = Format::text;
  ColorChoice color = ColorChoice::automatic;
  std::size_t max_errors = 20;
  std::vector<std::string> files;  // "-" is standard input
};

support::Result<Options> parse_options(int argc, char** argv);

extern const char* const help_text;
extern const char* const version_text;

}  // namespace check_cli

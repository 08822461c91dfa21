// Command-line parsing for zorvi-check with the C library's getopt_long, so options follow the
// usual GNU rules: `--format=json` or `--format json`, options anywhere, `--` ends them.
#include "options.hpp"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/utf8.hpp"
#include "zorvi/version.h"

namespace check_cli {

// The text repeats facts kept elsewhere: the default of 20 comes from ZORVI_DEFAULT_MAX_ERRORS
// through Options, the choices from format_named and color_named, and the exit statuses from
// main.cpp. A change to one needs the same change here.
const char* const help_text =
    "Usage: zorvi-check [OPTION]... FILE...\n"
    "Check Zorvi documents and report every error in each, as\n"
    "FILE:LINE:COLUMN: error: MESSAGE [CODE] with the source line and a caret.\n"
    "A directory is searched for *.zv files. With FILE -, read standard input.\n"
    "\n"
    "  --fix             apply the preferred fix of each error to the file, then\n"
    "                    report what remains\n"
    "  --exclude=GLOB    leave out paths or names that match GLOB (repeatable)\n"
    "  --format=FORMAT   report as text (default), json, sarif or github\n"
    "  --max-errors=N    report at most N errors per file (default 20)\n"
    "  --color=WHEN      colour the text report: auto (default, only on a terminal\n"
    "                    without NO_COLOR and TERM=dumb), always or never\n"
    "  --help            print this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Exit status: 0 if every file passes, 1 if any file has errors,\n"
    "2 on a usage error, an unreadable file or a fix that cannot be written.\n";

const char* const version_text = "zorvi-check " ZORVI_VERSION_STRING "\n";

namespace {

// Values start at 256, above any character code, so they can't collide with the ':' that
// getopt_long returns. The default case below also relies on this to tell a short option from a
// long one.
enum LongOption {
  format_option = 256,
  max_errors_option,
  color_option,
  fix_option,
  exclude_option,
  help_option,
  version_option
};

// The match is exact and case-sensitive, so "JSON" is refused; getopt_long accepts abbreviated
// option names, not abbreviated values.
support::Result<Format> format_named(std::string_view name) {
  if (name == "text") return Format::text;
  if (name == "json") return Format::json;
  if (name == "sarif") return Format::sarif;
  if (name == "github") return Format::github;
  return support::fail("invalid --format '" + std::string(name) +
                       "': expected text, json, sarif or github");
}

support::Result<ColorChoice> color_named(std::string_view name) {
  if (name == "auto") return ColorChoice::automatic;
  if (name == "always") return ColorChoice::always;
  if (name == "never") return ColorChoice::never;
  return support::fail("invalid --color '" + std::string(name) +
                       "': expected auto, always or never");
}

// Digits only: strtoull alone would take a sign, spaces and a hexadecimal prefix.
support::Result<std::size_t> error_limit(const char* text) {
  const std::string_view digits(text);
  // The emptiness test is needed because find_first_not_of also returns npos for an empty string,
  // which `--max-errors=` would pass.
  const bool all_digits =
      !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  // strtoull sets errno on overflow but never clears it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  // Base 10 keeps leading zeros harmless: "010" is 10, not octal 8. Text that is not all digits
  // becomes 0 and is refused with it.
  const unsigned long long value = all_digits ? std::strtoull(text, nullptr, 10) : 0;
  // One below the largest size, so that asking for one more error never overflows.
  if (!all_digits || value == 0 || errno == ERANGE || value >= std::size_t(-1)) {
    return support::fail("invalid --max-errors '" + std::string(digits) +
                         "': expected a positive integer");
  }
  return static_cast<std::size_t>(value);
}

}  // namespace

support::Result<Options> parse_options(int argc, char** argv) {
  // Paths go into JSON, SARIF and annotations, which hold only UTF-8 text.
  for (int index = 1; index < argc; ++index) {
    // This runs before getopt_long, which may reorder argv, so the number in the message is the
    // position the user typed.
    if (!support::utf8::is_valid(argv[index])) {
      return support::fail("argument " + std::to_string(index) +
                           " is not valid UTF-8; rename a file whose name is not UTF-8");
    }
  }
  // With a null flag field, getopt_long returns the last field of the matching entry. The all-zero
  // entry ends the table.
  static const option long_options[] = {
      {"format", required_argument, nullptr, format_option},
      {"max-errors", required_argument, nullptr, max_errors_option},
      {"color", required_argument, nullptr, color_option},
      {"fix", no_argument, nullptr, fix_option},
      {"exclude", required_argument, nullptr, exclude_option},
      {"help", no_argument, nullptr, help_option},
      {"version", no_argument, nullptr, version_option},
      {nullptr, 0, nullptr, 0},
  };
  Options options;
  opterr = 0;  // the messages are ours, printed by the caller
  optind = 1;
  for (;;) {
    // No short options exist; the leading colon makes a missing argument come back as ':' instead
    // of '?'.
    const int found = getopt_long(argc, argv, ":", long_options, nullptr);
    if (found == -1) break;
    switch (found) {
      case format_option: {
        auto format = format_named(optarg);
        if (!format) return std::move(format).take_error();
        options.format = format.value();
        break;
      }
      case max_errors_option: {
        auto limit = error_limit(optarg);
        if (!limit) return std::move(limit).take_error();
        options.max_errors = limit.value();
        break;
      }
      case color_option: {
        auto color = color_named(optarg);
        if (!color) return std::move(color).take_error();
        options.color = color.value();
        break;
      }
      case fix_option:
        options.fix = true;
        break;
      case exclude_option:
        // Excludes add up, while a repeated --format, --color or --max-errors keeps its last
        // value.
        options.excludes.emplace_back(optarg);
        break;
      case help_option:
        // The first of --help and --version wins, and parsing goes on, so a bad option after
        // either is still an error.
        if (options.action == Action::check) options.action = Action::help;
        break;
      case version_option:
        if (options.action == Action::check) options.action = Action::version;
        break;
      case ':':
        return support::fail("option '" + std::string(argv[optind - 1]) + "' requires an argument");
      default: {
        // An unknown short option leaves its character in optopt, and optind may not have moved
        // past a cluster such as -xy yet. An unknown or ambiguous long name leaves 0, so the
        // argument itself is quoted.
        const std::string text = optopt > 0 && optopt < format_option
                                     ? std::string("-") + char(optopt)
                                     : std::string(argv[optind - 1]);
        // For `--fix=yes` optopt is fix_option, 259, and the text is cut at '=' to name just
        // --fix.
        if (optopt >= format_option) {
          return support::fail("option '" + text.substr(0, text.find('=')) +
                               "' doesn't allow an argument");
        }
        return support::fail("unrecognized option '" + text + "'");
      }
    }
  }
  // By default getopt_long has moved the operands behind the options, so `a.zv --fix b.zv` yields
  // a.zv and b.zv, in that order.
  for (int index = optind; index < argc; ++index) options.files.emplace_back(argv[index]);
  // Help and version need no files, so they return before the operand checks.
  if (options.action != Action::check) return options;
  if (options.files.empty()) return support::fail("no input files");
  if (options.fix) {
    // Checked after the loop, since --fix may follow the "-", and before any file is rewritten.
    for (const std::string& file : options.files) {
      if (file == "-") return support::fail("--fix rewrites files; it cannot fix standard input");
    }
  }
  return options;
}

}  // namespace check_cli

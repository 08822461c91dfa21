// Command dispatch: build, lint, version and help, asked for in that fixed order.
#include "programs/zorvi/cli.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "arglib/arg_parser.hpp"
#include "library/internal.hpp"
#include "programs/zorvi/build.hpp"
#include "programs/zorvi/files.hpp"
#include "programs/zorvi/program_arguments.hpp"
#include "zorvi/version.h"
#include "zorvi/zorvi.hpp"

namespace zorvi::cli {
namespace {

constexpr std::string_view program_name = "Zorvi Compiler";
constexpr std::string_view program_version = ZORVI_VERSION_STRING;
constexpr std::string_view unrecognized = "Unrecognized arguments.";

std::string quoted(std::string_view text) {
  std::string result = "\"";
  result += text;
  result += '"';
  return result;
}

// The argument library works on text, so bytes that are not UTF-8 are turned away first.
// Positions count from 1 after the program path.
std::optional<RunError> refuse_invalid_text(const std::vector<std::string>& process_arguments) {
  for (std::size_t index = 1; index < process_arguments.size(); ++index) {
    if (!internal::is_valid_utf8(process_arguments[index])) {
      return cli_error("Argument " + std::to_string(index) + " is not valid UTF-8.");
    }
  }
  return std::nullopt;
}

RunOutcome run_build(const arglib::ArgParser& parser) {
  auto source = parser.get_data("build");
  if (!source) return cli_error(source.error());

  std::optional<std::string> output;
  if (parser.is_set("out")) {
    auto out = parser.get_data("out");
    if (!out) return cli_error(out.error());
    output = std::move(out).value();
  }

  auto built = build_file(source.value(), output);
  if (!built) return RunError{std::move(built).error()};
  if (output) {
    return "Compiled file " + quoted(source.value()) + " into file " + quoted(*output) + "!";
  }
  return "Compiled file " + quoted(source.value()) + "!";
}

}  // namespace

RunError cli_error(std::string_view message) {
  RunError error{"CLI error: "};
  error.message += message;
  return error;
}

RunOutcome lint_file(const std::string& path) {
  const auto text = read_file_text(path);
  if (!text.ok()) return RunError{io_error(text.failure())};

  // The first error decides the verdict; the text has just been checked as UTF-8.
  zorvi::Options options;
  options.valid_utf8 = true;
  const std::vector<zorvi::Diagnostic> errors = zorvi::check(text.value().view(), 1, options);
  const std::string passed = "The file " + quoted(path) + " passed all checks.";
  if (errors.empty()) return passed;
  const zorvi::Diagnostic& first = errors.front();
  switch (first.kind) {
    case zorvi::ErrorKind::no_statement:
      // Line breaks alone: nothing to build, but nothing wrong either.
      return passed;
    case zorvi::ErrorKind::syntax:
      // A parse failure is the negative verdict, not an error; its message is not shown.
      return "The file " + quoted(path) + " did not pass all checks.";
    case zorvi::ErrorKind::invalid_utf8:
      return RunError{io_error(IoFailure::invalid_content())};
    case zorvi::ErrorKind::empty_source:
    case zorvi::ErrorKind::write:
      break;
  }
  return RunError{first.message};
}

RunOutcome run_cli(const std::vector<std::string>& process_arguments) {
  arglib::ArgParser parser{std::string(program_name), std::string(program_version)};
  for (const ArgumentSpec& argument : program_arguments) {
    auto added = parser.add_argument(argument.name, argument.takes_data, argument.description);
    if (!added) return cli_error(added.error());
  }

  if (process_arguments.size() < 2) return RunError{std::string(unrecognized)};
  if (auto refused = refuse_invalid_text(process_arguments)) return *std::move(refused);

  const std::vector<std::string> arguments(process_arguments.begin() + 1, process_arguments.end());
  auto parsed = parser.parse(arguments);
  if (!parsed) return cli_error(parsed.error());

  if (parser.is_set("build")) return run_build(parser);
  if (parser.is_set("lint")) {
    auto path = parser.get_data("lint");
    if (!path) return cli_error(path.error());
    return lint_file(path.value());
  }
  if (parser.is_set("version")) return parser.version_text();
  if (parser.is_set("help")) {
    auto help = parser.help_text();
    if (!help) return cli_error(help.error());
    return std::move(help).value();
  }
  return RunError{std::string(unrecognized)};
}

}  // namespace zorvi::cli

// zorvi-check: checks Zorvi documents with the library and reports every error of each file.
// The only place that prints or decides the exit status; everything else returns values.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "file_rewrite.hpp"
#include "fixes.hpp"
#include "github_report.hpp"
#include "inputs.hpp"
#include "json_report.hpp"
#include "options.hpp"
#include "source_file.hpp"
#include "text_report.hpp"
#include "zorvi/zorvi.hpp"

namespace {

using check_cli::FileReport;
using check_cli::Options;

enum ExitStatus { passed = 0, has_errors = 1, trouble = 2 };

// no-color.org: a non-empty NO_COLOR turns colour off unless it was asked for explicitly, and
// so does a terminal that says it has no colours.
bool use_color(check_cli::ColorChoice choice) {
  if (choice != check_cli::ColorChoice::automatic) {
    return choice == check_cli::ColorChoice::always;
  }
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color && *no_color) return false;
  const char* term = std::getenv("TERM");
  if (term && std::string_view(term) == "dumb") return false;
  return ::isatty(STDOUT_FILENO) != 0;
}

// --fix: the file gets the fixed bytes only when a fix was applied, so that a file without
// errors, or with none that can be fixed, keeps its bytes and its modification time.
void fix_file(const std::string& path, FileReport& report) {
  std::string fixed = report.source;
  const std::size_t applied = check_cli::fix_until_settled(fixed);
  if (applied == 0 || fixed == report.source) return;
  auto written = check_cli::rewrite_file(path, fixed);
  if (!written) {
    report.fix_error = std::move(written).error();
    return;
  }
  report.source = std::move(fixed);
  report.fixes_applied = applied;
}

FileReport check_file(const check_cli::Input& input, const Options& options) {
  const std::string& path = input.path;
  const std::size_t max_errors = options.max_errors;
  FileReport report;
  report.path = path == "-" ? "<stdin>" : path;
  if (input.error) {
    report.error = input.error;
    return report;
  }
  auto source = check_cli::read_source(path);
  if (!source) {
    report.error = std::move(source).error();
    return report;
  }
  report.source = std::move(source).value();
  if (options.fix) fix_file(path, report);
  // One more than the limit tells whether errors were left out.
  report.diagnostics = zorvi::check(report.source, max_errors + 1);
  if (report.diagnostics.size() > max_errors) {
    report.diagnostics.resize(max_errors);
    report.truncated = true;
  }
  return report;
}

void write_out(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

std::string plural(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::optional<std::string> working_directory() {
  std::string directory(4096, '\0');
  while (::getcwd(directory.data(), directory.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    directory.resize(directory.size() * 2);
  }
  directory.resize(directory.find('\0'));
  return directory;
}

struct Totals {
  std::size_t files = 0, failed = 0, errors = 0, unreadable = 0, unwritten = 0;
};

std::string summary(const Totals& totals) {
  std::string line = plural(totals.files, "file") + " checked: " + std::to_string(totals.failed) +
                     " with errors, " + plural(totals.errors, "error");
  if (totals.unreadable) line += ", " + std::to_string(totals.unreadable) + " unreadable";
  if (totals.unwritten) line += ", " + std::to_string(totals.unwritten) + " not fixed";
  return line + "\n";
}

int run(const Options& options) {
  const bool color = options.format == check_cli::Format::text && use_color(options.color);
  nlohmann::json json_files = nlohmann::json::array();
  check_cli::SarifRun sarif;
  std::string text;
  Totals totals;
  int status = passed;
  for (const check_cli::Input& input : check_cli::collect_inputs(options.files, options.excludes)) {
    const FileReport report = check_file(input, options);
    ++totals.files;
    if (report.error) ++totals.unreadable;
    if (report.fix_error) ++totals.unwritten;
    if (report.error || report.fix_error) status = trouble;
    if (!report.error && !report.diagnostics.empty()) {
      ++totals.failed;
      totals.errors += report.diagnostics.size();
      if (status == passed) status = has_errors;
    }
    switch (options.format) {
      case check_cli::Format::text:
        check_cli::append_text_report(report, color, text);
        break;
      case check_cli::Format::github:
        check_cli::append_github_report(report, text);
        break;
      case check_cli::Format::json:
        check_cli::add_json_file(report, json_files);
        break;
      case check_cli::Format::sarif:
        check_cli::add_sarif_file(report, sarif);
        break;
    }
    if (text.size() >= 64 * 1024) {
      write_out(text);
      text.clear();
    }
  }
  // Arguments are UTF-8, but names found in a tree need not be, nor a fix's text; JSON strings
  // must be, so stray bytes become U+FFFD.
  constexpr auto replace = nlohmann::json::error_handler_t::replace;
  if (options.format == check_cli::Format::json) {
    text = check_cli::json_document(std::move(json_files)).dump(2, ' ', false, replace) + "\n";
  } else if (options.format == check_cli::Format::sarif) {
    text = check_cli::sarif_document(std::move(sarif), working_directory())
               .dump(2, ' ', false, replace) +
           "\n";
  }
  write_out(text);
  if (totals.files > 1) std::fputs(summary(totals).c_str(), stderr);
  return status;
}

// A full disk or a closed pipe must not pass for a clean run.
int finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "zorvi-check: cannot write the report: %s\n", std::strerror(errno));
    return trouble;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit then fails the write with EFBIG, which --fix reports, instead of killing
  // the program before it can remove its temporary file.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    auto parsed = check_cli::parse_options(argc, argv);
    if (!parsed) {
      std::fprintf(stderr, "zorvi-check: %s\nTry 'zorvi-check --help' for more information.\n",
                   parsed.error().c_str());
      return trouble;
    }
    const Options& options = parsed.value();
    if (options.action == check_cli::Action::help) {
      std::fputs(check_cli::help_text, stdout);
      return finish(passed);
    }
    if (options.action == check_cli::Action::version) {
      std::fputs(check_cli::version_text, stdout);
      return finish(passed);
    }
    return finish(run(options));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zorvi-check: %s\n", failure.what());
    return trouble;
  }
}

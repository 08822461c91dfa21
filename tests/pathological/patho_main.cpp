// Runner of one pathological case: writes the case's source into a fresh directory, builds and
// lints it with the real zorvi binary, and checks both streams and the exact bytes written.
// CTest bounds its time; it prints the measured times for the growth report of measure.sh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cases.hpp"
#include "child_process.hpp"

namespace {

namespace fs = std::filesystem;
using zorvi::patho::Case;
using zorvi::patho::Finished;
using zorvi::patho::Scenario;

// A short printable excerpt of a long byte string around an offset.
std::string excerpt(std::string_view bytes, std::size_t at) {
  // Shows up to 60 bytes with 20 of them before the offset: offset 50 starts at byte 30, offset 5
  // at byte 0. The offset may equal the length, since substr accepts a start at the very end.
  const std::size_t from = at < 20 ? 0 : at - 20;
  std::string shown;
  for (char c : bytes.substr(from, 60)) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped as well, so a literal backslash in the data cannot be mistaken for
    // the start of an escape.
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return "\"" + shown + "\" (from byte " + std::to_string(from) + ")";
}

// Empty when equal; otherwise where and how the two first differ.
std::string difference(std::string_view what, std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  // With both ends given, the search stops at the shorter string. If one is a prefix of the other,
  // as "ab" is of "abc", the reported offset is the shorter length, here 2.
  const auto mismatch =
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const auto at = static_cast<std::size_t>(mismatch.first - expected.begin());
  return std::string(what) + ": expected " + std::to_string(expected.size()) + " bytes, got " +
         std::to_string(actual.size()) + "; first difference at byte " + std::to_string(at) +
         "\n  expected " + excerpt(expected, at) + "\n  actual   " + excerpt(actual, at) + "\n";
}

std::string check_build(const Scenario& scenario, const Finished& run, const fs::path& dir) {
  std::string problems;
  // Status 0 is demanded even where the build must fail: a refused source shows in stderr and in
  // the absence of out.html, not in the exit status. A run ended by a signal has status -1 and is
  // reported here too.
  if (run.exit_status != 0)
    problems += "build exit status " + std::to_string(run.exit_status) + "\n";
  const fs::path output = dir / "out.html";
  if (scenario.html) {
    problems +=
        difference("build stdout", "Compiled file \"in.zv\" into file \"out.html\"!\n", run.out);
    problems += difference("build stderr", "", run.err);
    std::ifstream in(output, std::ios::binary);
    // Without the file there are no bytes to compare, but the problems found so far are still
    // returned.
    if (!in) return problems + "build wrote no out.html\n";
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    problems += difference("out.html", *scenario.html, written);
  } else {
    problems += difference("build stdout", "", run.out);
    problems += difference("build stderr", scenario.error + "\n", run.err);
    if (fs::exists(output)) problems += "a failed build wrote out.html\n";
  }
  return problems;
}

std::string check_lint(const Scenario& scenario, const Finished& run) {
  std::string problems;
  if (run.exit_status != 0)
    problems += "lint exit status " + std::to_string(run.exit_status) + "\n";
  // The verdict is expected on stdout and stderr must stay empty, whether or not the source
  // passes.
  const std::string verdict =
      scenario.lint_passes ? "passed all checks" : "did not pass all checks";
  problems += difference("lint stdout", "The file \"in.zv\" " + verdict + ".\n", run.out);
  problems += difference("lint stderr", "", run.err);
  return problems;
}

int run_case(const std::string& zorvi, const Case& test_case, std::uint64_t scale) {
  // A case with a default of 1,000,000 run at scale 2 gets n = 2,000,000; a case with default 0
  // keeps n = 0 at any scale.
  const std::uint64_t n = test_case.default_n * scale;
  const Scenario scenario = test_case.make(n);

  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string and
  // afterwards holds the directory's name.
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zorvi-patho-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot create a temporary directory\n");
    return 1;
  }
  const fs::path dir = pattern;
  {
    // The enclosing block closes the stream, which flushes the source to disk before the first
    // child reads it.
    std::ofstream source(dir / "in.zv", std::ios::binary);
    source.write(scenario.source.data(), static_cast<std::streamsize>(scenario.source.size()));
  }

  std::string problems;
  double build_seconds = 0;
  double lint_seconds = 0;
  // The runs must follow one another: both capture into the same two file names in this directory,
  // and the build's files are removed before lint starts.
  auto build = zorvi::patho::run_program(zorvi, {"--build", "in.zv", "--out", "out.html"}, dir);
  auto lint = zorvi::patho::run_program(zorvi, {"--lint", "in.zv"}, dir);
  if (!build || !lint) {
    // If neither program could be run, only the build's error is reported.
    problems = (build ? lint.error() : build.error()) + "\n";
  } else {
    build_seconds = build.value().seconds;
    lint_seconds = lint.value().seconds;
    problems = check_build(scenario, build.value(), dir) + check_lint(scenario, lint.value());
  }
  // A failed clean-up does not change the outcome of the case.
  std::error_code ignored;
  fs::remove_all(dir, ignored);

  // The measurements are printed for failing cases too, with both times at 0 when a program could
  // not be run.
  std::printf("%s n=%llu build_seconds=%.4f lint_seconds=%.4f source_bytes=%zu\n",
              std::string(test_case.name).c_str(), static_cast<unsigned long long>(n),
              build_seconds, lint_seconds, scenario.source.size());
  if (!problems.empty()) {
    std::fprintf(stderr, "FAIL %s:\n%s", std::string(test_case.name).c_str(), problems.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto cases = zorvi::patho::all_cases();
  if (argc == 2 && std::string_view(argv[1]) == "--list") {
    for (const Case& c : cases) {
      std::printf("%s %llu\n", std::string(c.name).c_str(),
                  static_cast<unsigned long long>(c.default_n));
    }
    return 0;
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s ZORVI CASE [SCALE]\n       %s --list\n", argv[0], argv[0]);
    return 2;
  }
  const std::uint64_t scale = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
  for (const Case& c : cases) {
    // The child changes into the temporary directory before execv, so a relative path to the
    // binary would no longer resolve there.
    if (c.name == argv[2]) return run_case(fs::absolute(argv[1]).string(), c, scale);
  }
  std::fprintf(stderr, "unknown case %s\n", argv[2]);
  return 2;
}

// A C++ program outside the project that uses the installed library's C++ API: compiles a
// document and checks its exact HTML, then checks the message and position of an error. With the
// argument "positions" it also checks the line, column and offset. Exit status 0 when all hold.
#include <iostream>
#include <string_view>
#include <zorvi/zorvi.hpp>

namespace {

int failures = 0;

void check(bool holds, std::string_view what) {
  if (!holds) {
    std::cerr << "consumer: " << what << " does not hold\n";
    ++failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool check_positions = argc > 1 && std::string_view(argv[1]) == "positions";

  zorvi::Options unsafe;
  unsafe.unsafe = true;
  const zorvi::Compiled compiled = zorvi::compile("_a_", unsafe);
  check(compiled.ok(), "compile(\"_a_\").ok()");
  check(compiled.html() == "<p><strong>a</strong></p>", "the HTML of \"_a_\"");

  const zorvi::Compiled failed = zorvi::compile("ok\n_a\nb");
  check(!failed.ok(), "failure of \"ok\\n_a\\nb\"");
  check(failed.html().empty(), "no HTML on failure");
  if (!failed.ok()) {
    const zorvi::Diagnostic diagnostic = failed.diagnostic();
    check(diagnostic.message == "Expected an inline element.", "the message");
    if (check_positions) {
      check(diagnostic.position == zorvi::Position{2, 3, 5}, "the position 2:3, offset 5");
    }
  }

  check(zorvi::version() == ZORVI_VERSION_STRING, "zorvi::version()");
  return failures == 0 ? 0 : 1;
}

// The pathological inputs: each case builds its source at a given scale together with the exact
// result the compiler must give for it, so the runner can check the output's bytes, not only
// that the run finished.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorvi::patho {

struct Scenario {
  std::string source;
  std::optional<std::string> html;  // the built file's exact bytes; none when build must fail
  std::string error;                // the build's error line (without its line feed) otherwise
  bool lint_passes = true;
};

struct Case {
  std::string_view name;
  std::uint64_t default_n;  // the scale CTest runs; 0 for a case that does not scale
  Scenario (*make)(std::uint64_t n);
};

std::span<const Case> all_cases();

}  // namespace zorvi::patho

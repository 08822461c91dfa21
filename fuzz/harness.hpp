// The one check every harness provides: libFuzzer's entry and the corpus replay driver both call
// it, so an input that once broke a property keeps being checked as a regression case.
#pragma once

#include <string_view>

#include "support/result.hpp"

namespace zorvi::fuzz {

// Runs the harness's operations on one input; fails with a message naming the first property
// that does not hold. Inputs the harness does not apply to simply pass.
support::Result<void> check_input(std::string_view input);

}  // namespace zorvi::fuzz

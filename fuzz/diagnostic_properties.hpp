// Properties of the library's diagnostics that every harness checks: a position lies inside the
// document or just past its end, and its line, column and offset agree with each other.
#pragma once

#include <string_view>

#include "support/result.hpp"
#include "zorvi/zorvi.h"

namespace zorvi::fuzz {

// The diagnostic's position, end offset and opening are consistent with the input.
support::Result<void> check_diagnostic(std::string_view input, const zorvi_diagnostic& diagnostic);

// The code is one of the documented ones, a syntax error has a hint, at most one fix is
// preferred, and every fix replaces a range inside the input.
support::Result<void> check_code_and_fixes(std::string_view input,
                                           const zorvi_diagnostic& diagnostic);

// Every field equal, texts compared by content.
bool same_diagnostic(const zorvi_diagnostic& a, const zorvi_diagnostic& b);

}  // namespace zorvi::fuzz

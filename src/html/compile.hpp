// compile: Zorvi source text to one HTML fragment, or the first error message of any stage.
#pragma once

#include <string>

#include "html/safe_html.hpp"
#include "support/result.hpp"

namespace zorvi {

// Takes the source by value so the token list can keep it as its text without a copy.
support::Result<std::string> compile(std::string source);
// The same pipeline writing `output`: compile(source) is compile(source, Output::unsafe).
support::Result<std::string> compile(std::string source, Output output);

}  // namespace zorvi

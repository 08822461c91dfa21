// compile: Zorvi source text to one HTML fragment, or the first error message of any stage.
#pragma once

#include <string>
#include <string_view>

#include "html/safe_html.hpp"
#include "support/result.hpp"

namespace zorvi::core {

// Reads the source in place: nothing of it is copied but the texts that reach the HTML. The
// format's own output unless `output` asks for safe output.
support::Result<std::string> compile(std::string_view source, Output output = Output::unsafe);

}  // namespace zorvi::core

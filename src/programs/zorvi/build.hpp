// The build command: one Zorvi source file compiled into one new HTML file.
#pragma once

#include <optional>
#include <string>

#include "support/result.hpp"

namespace zorvi::cli {

// Reads and compiles the source, then writes the HTML to `output` or, without it, beside the
// source under the derived name. An existing path is never written to. The error message is
// ready to be shown as it is.
support::Result<void> build_file(const std::string& source,
                                 const std::optional<std::string>& output);

}  // namespace zorvi::cli

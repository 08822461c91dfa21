// Reads a whole document, from a file or from standard input, with read(2) in a loop: any size,
// no line translation, NUL bytes kept. Failures are the system's description of the error.
#pragma once

#include <string>

#include "support/result.hpp"

namespace check_cli {

// "-" is standard input.
support::Result<std::string> read_source(const std::string& path);

}  // namespace check_cli

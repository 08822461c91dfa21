// The HTML path that a build without an explicit output path writes to.
#pragma once

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace zorvi::cli {

// The source's directory joined with its stem and ".html": "docs/notes.txt" -> "docs/notes.html".
// Fails with "Could not get parent directory." for an empty path or the root alone, and with
// "Could not get file stem format." when the path does not end in an ordinary name.
support::Result<std::string> default_output_path(std::string_view source);

}  // namespace zorvi::cli

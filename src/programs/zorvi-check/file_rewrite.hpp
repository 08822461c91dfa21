// Replaces a file's contents as one step: the new bytes go to a temporary file in the same
// directory, which takes the old file's mode and owner and is then renamed over it. Until the
// rename, the old file is untouched; after any failure it stays byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace check_cli {

// The path may be a symbolic link: the file it leads to is replaced, and the link stays.
// Failures are the system's description, such as "Permission denied".
support::Result<void> rewrite_file(const std::string& path, std::string_view bytes);

}  // namespace check_cli

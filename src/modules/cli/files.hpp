// The driver's file access through the operating system's own calls: reading a whole file as
// UTF-8 text, testing a path for existence, and publishing a new file that is never an old one.
#pragma once

#include <string>
#include <string_view>

#include "modules/cli/io_failure.hpp"

namespace zorvi::cli {

// The whole file as text; InvalidContent, as soon as a piece read shows it, when its bytes are
// not UTF-8.
IoResult<std::string> read_text_file(const std::string& path);

// Whether the status of the path can be read, following symbolic links: a dangling link, a
// missing entry or an unsearchable directory on the way all count as absent.
bool path_exists(const std::string& path);

// Writes every byte to the descriptor, continuing partial writes, repeating interrupted ones and
// waiting on a non-blocking descriptor until it takes more.
IoResult<void> write_all(int descriptor, std::string_view bytes);

// Makes a new file at the path (mode 0666 less the umask) holding exactly the bytes. Whatever
// stands at the path already, a dangling symbolic link included, makes it fail with EEXIST. The
// file appears only once complete, and a failure leaves nothing at the path: the bytes are
// written to a temporary file beside it, which is then linked to the path.
IoResult<void> write_new_file(const std::string& path, std::string_view bytes);

}  // namespace zorvi::cli

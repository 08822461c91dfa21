// The driver's file access through the operating system's own calls: reading a whole file as
// UTF-8 text, testing a path for existence, and creating a new file that is never an old one.
#pragma once

#include <string>
#include <string_view>

#include "modules/cli/io_failure.hpp"

namespace zorvi::cli {

// The whole file as text; InvalidContent when its bytes are not UTF-8.
IoResult<std::string> read_text_file(const std::string& path);

// Whether the status of the path can be read, following symbolic links: a dangling link, a
// missing entry or an unsearchable directory on the way all count as absent.
bool path_exists(const std::string& path);

// Writes every byte to the descriptor, continuing partial writes and repeating interrupted ones.
IoResult<void> write_all(int descriptor, std::string_view bytes);

// Creates the file exclusively (mode 0666 less the umask) and writes the bytes into it. Whatever
// stands at the path already, a dangling symbolic link included, makes the creation fail.
IoResult<void> write_new_file(const std::string& path, std::string_view bytes);

}  // namespace zorvi::cli

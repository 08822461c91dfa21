// The documents named on the command line: files as given, and every *.zv file of each directory
// tree in a stable order, less what --exclude leaves out. Never prints; a directory that cannot
// be read, or a name that is not UTF-8, comes back as an input with its error.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace check_cli {

struct Input {
  std::string path;                  // as given, or the directory's path joined with the names
  std::optional<std::string> error;  // why it cannot be checked
};

// Directories are searched depth first, the entries of each in byte order of their names. Hidden
// directories are skipped; a symbolic link is followed only to a file inside the tree that was
// named, never to a directory, and no directory is searched twice.
std::vector<Input> collect_inputs(const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& excludes);

}  // namespace check_cli

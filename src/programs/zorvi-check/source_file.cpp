// zorvi-check's reads through the programs' one file reader: any bytes (a source that is not
// UTF-8 is an error the report shows, not a failure to read), and never mapped, since a file
// that shrank while mapped would end the program with SIGBUS.
#include "source_file.hpp"

#include <unistd.h>

#include <cstring>

#include "support/file_reader.hpp"

namespace check_cli {

support::Result<std::string> read_source(const std::string& path) {
  auto read = path == "-" ? support::read_descriptor(STDIN_FILENO) : support::read_file(path);
  if (!read) return support::fail(std::strerror(read.failure().error_number));
  return std::string(read.value().view());
}

}  // namespace check_cli

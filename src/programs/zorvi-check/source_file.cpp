// Whole-file reads for zorvi-check. One fstat sizes the buffer, so a small file costs one open,
// one fstat, two reads and a close; standard input and growing files extend the buffer.
#include "source_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace check_cli {
namespace {

support::Result<std::string> read_all(int descriptor) {
  std::string bytes;
  struct stat status {};
  std::size_t capacity = 64 * 1024;
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    capacity = static_cast<std::size_t>(status.st_size) + 1;  // + 1 sees the end at once
  }
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(used < capacity ? capacity : used * 2);
    const ssize_t count = ::read(descriptor, bytes.data() + used, bytes.size() - used);
    if (count < 0) {
      if (errno == EINTR) continue;
      return support::fail(std::strerror(errno));
    }
    if (count == 0) break;
    used += static_cast<std::size_t>(count);
  }
  bytes.resize(used);
  return bytes;
}

}  // namespace

support::Result<std::string> read_source(const std::string& path) {
  if (path == "-") return read_all(STDIN_FILENO);
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return support::fail(std::strerror(errno));
  auto bytes = read_all(descriptor);
  ::close(descriptor);
  return bytes;
}

}  // namespace check_cli

// POSIX implementation of the driver's file access.
#include "modules/cli/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "modules/cli/utf8.hpp"

namespace zorvi::cli {
namespace {

// Owns an open descriptor and closes it on every way out; a failing close is not reported
// because the data has either been read already or its write has been checked.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { ::close(descriptor_); }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// A path with an embedded NUL cannot be handed to the system; it is refused the way the system
// refuses a malformed argument.
bool representable(const std::string& path) { return path.find('\0') == std::string::npos; }

IoResult<int> open_path(const std::string& path, int flags, mode_t mode = 0) {
  if (!representable(path)) return IoFailure::os(EINVAL);
  for (;;) {
    const int descriptor = ::open(path.c_str(), flags, mode);
    if (descriptor >= 0) return descriptor;
    if (errno != EINTR) return IoFailure::os(errno);
  }
}

// Room for the whole file plus one byte, so that the read that reports the end usually needs no
// growth; files whose size the system does not report (such as those under /proc) start smaller.
std::size_t initial_capacity(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    return static_cast<std::size_t>(status.st_size) + 1;
  }
  return 4096;
}

}  // namespace

IoResult<std::string> read_text_file(const std::string& path) {
  auto opened = open_path(path, O_RDONLY | O_CLOEXEC);
  if (!opened.ok()) return opened.failure();
  const Descriptor file(opened.value());

  std::string text(initial_capacity(file.get()), '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == text.size()) text.resize(text.size() * 2);
    const ssize_t count = ::read(file.get(), text.data() + length, text.size() - length);
    if (count < 0) {
      if (errno == EINTR) continue;
      return IoFailure::os(errno);
    }
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
  }
  text.resize(length);
  if (!is_valid_utf8(text)) return IoFailure::invalid_content();
  return text;
}

bool path_exists(const std::string& path) {
  struct stat status {};
  return representable(path) && ::stat(path.c_str(), &status) == 0;
}

IoResult<void> write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return IoFailure::os(errno);
    }
    if (count == 0) return IoFailure::zero_write();
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

IoResult<void> write_new_file(const std::string& path, std::string_view bytes) {
  auto created = open_path(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (!created.ok()) return created.failure();
  const Descriptor file(created.value());
  return write_all(file.get(), bytes);
}

}  // namespace zorvi::cli

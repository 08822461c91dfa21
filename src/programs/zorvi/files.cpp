// POSIX implementation of the driver's file access.
#include "programs/zorvi/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "library/internal.hpp"
#include "support/file_writer.hpp"

namespace zorvi::cli {
namespace {

using support::Descriptor;

// A path with an embedded NUL cannot be handed to the system; it is refused the way the system
// refuses a malformed argument.
bool representable(const std::string& path) { return path.find('\0') == std::string::npos; }

IoResult<int> open_path(const std::string& path, int flags, mode_t mode = 0) {
  auto opened = support::open_file(path, flags, mode);
  if (!opened.ok()) return IoFailure::os(opened.failure().number);
  return opened.value();
}

// The file at `path` is one this process created; it is removed unless something else has been
// put there in the meantime.
void remove_own_file(const std::string& path, int descriptor) {
  struct stat own {};
  struct stat there {};
  if (::fstat(descriptor, &own) == 0 && ::lstat(path.c_str(), &there) == 0 &&
      own.st_dev == there.st_dev && own.st_ino == there.st_ino) {
    ::unlink(path.c_str());
  }
}

// The old way, for file systems without hard links: the target itself is created exclusively and
// written, and removed again if the write fails.
IoResult<void> write_in_place(const std::string& path, const FileWriter& write) {
  auto created = open_path(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (!created.ok()) return created.failure();
  const Descriptor file(created.value());
  auto written = write(file.get());
  if (!written.ok()) remove_own_file(path, file.get());
  return written;
}

// A file in the target's directory under a name no one else uses, removed again on every way
// out unless it has been published.
class TemporaryFile {
 public:
  // Nothing when no name could be had; the caller then falls back to the old way, which also
  // gives the target's own reason for failing.
  static std::optional<TemporaryFile> create(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::string path = directory + ".zorvi-" + std::to_string(::getpid()) + '-' +
                         std::to_string(counter++) + ".tmp";
      const int descriptor = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      if (descriptor >= 0) return TemporaryFile(std::move(path), descriptor);
      if (errno != EEXIST && errno != EINTR) return std::nullopt;
    }
    return std::nullopt;
  }

  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    ::unlink(path_.c_str());
  }

  int descriptor() const { return descriptor_; }
  const std::string& path() const { return path_; }

 private:
  TemporaryFile(std::string path, int descriptor)
      : path_(std::move(path)), descriptor_(descriptor) {}

  std::string path_;
  int descriptor_;
};

// Hard links that the file system refuses as such, rather than for this target.
bool links_unsupported(int error_number) {
  return error_number == EPERM || error_number == ENOTSUP || error_number == EOPNOTSUPP ||
         error_number == EXDEV || error_number == EMLINK;
}

}  // namespace

IoResult<FileText> read_file_text(const std::string& path) {
  auto read = support::read_file(path, {internal::checked_utf8_prefix, true});
  if (read.ok()) return std::move(read).value();
  const support::ReadFailure& failure = read.failure();
  if (failure.kind == support::ReadFailure::Kind::refused) return IoFailure::invalid_content();
  return IoFailure::os(failure.error_number);
}

IoResult<std::string> read_text_file(const std::string& path) {
  auto text = read_file_text(path);
  if (!text.ok()) return text.failure();
  return std::string(text.value().view());
}

bool path_exists(const std::string& path) {
  struct stat status {};
  return representable(path) && ::stat(path.c_str(), &status) == 0;
}

bool entry_exists(const std::string& path) {
  struct stat status {};
  return representable(path) && ::lstat(path.c_str(), &status) == 0;
}

IoResult<void> write_all(int descriptor, std::string_view bytes) {
  auto written = support::write_all(descriptor, bytes);
  if (written.ok()) return {};
  const int error_number = written.failure().error_number;
  return error_number == 0 ? IoFailure::zero_write() : IoFailure::os(error_number);
}

std::optional<UnnamedFile> UnnamedFile::create(const std::string& target) {
  if (!representable(target) || target.empty() || target.back() == '/') return std::nullopt;
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string(".")
                                : slash == 0               ? std::string("/")
                                                           : target.substr(0, slash);
  for (;;) {
    const int descriptor = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor >= 0) return UnnamedFile(descriptor);
    if (errno != EINTR) return std::nullopt;
  }
}

UnnamedFile::~UnnamedFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

IoResult<bool> UnnamedFile::publish(const std::string& target) {
  // Linking through /proc names the open file without the privilege that AT_EMPTY_PATH needs.
  // Like link, it never replaces what stands at the target, a dangling symbolic link included.
  const std::string own = "/proc/self/fd/" + std::to_string(descriptor_);
  if (::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  const int error_number = errno;
  // No /proc, or no links on this file system: not this target's fault.
  if (links_unsupported(error_number) ||
      (error_number == ENOENT && ::access(own.c_str(), F_OK) != 0)) {
    return false;
  }
  return IoFailure::os(error_number);
}

IoResult<void> write_new_file(const std::string& path, std::string_view bytes) {
  return write_new_file(path, [bytes](int descriptor) { return write_all(descriptor, bytes); });
}

IoResult<void> write_new_file(const std::string& path, const FileWriter& write) {
  if (!representable(path)) return IoFailure::os(EINVAL);
  // A path ending in '/' names no file to link to; creating it fails as it always has.
  if (path.empty() || path.back() == '/') return write_in_place(path, write);

  // The bytes go to a temporary file first and appear at the target only once all of them are
  // written, so no reader ever sees a partial file and a failed write leaves nothing behind.
  auto temporary = TemporaryFile::create(path);
  if (!temporary) return write_in_place(path, write);
  const auto written = write(temporary->descriptor());
  if (!written.ok()) return written;

  // Unlike rename, link never replaces what stands at the target, a dangling symbolic link
  // included, and creates nothing where such a link points.
  if (::link(temporary->path().c_str(), path.c_str()) != 0) {
    const int error_number = errno;
    if (!links_unsupported(error_number)) return IoFailure::os(error_number);
    temporary.reset();
    return write_in_place(path, write);
  }
  return {};
}

}  // namespace zorvi::cli

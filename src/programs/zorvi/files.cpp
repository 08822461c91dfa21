// POSIX implementation of the driver's file access.
#include "programs/zorvi/files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "library/internal.hpp"

namespace zorvi::cli {
namespace {

// The most one read asks for: each piece is checked as UTF-8 as soon as it arrives, so a source
// that is not text fails after its first bad piece instead of after its whole length.
constexpr std::size_t read_piece = std::size_t{1} << 20;

// Buffers from this size on get their own mapping, in huge pages where the system allows.
constexpr std::size_t huge_page = std::size_t{2} << 20;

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

// Room for the whole file plus one byte, so that the read that reports the end needs no growth
// and a huge source is held exactly once; files whose size the system does not report (pipes,
// devices, those under /proc) start small and grow as they are read.
std::size_t initial_capacity(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    return static_cast<std::size_t>(status.st_size) + 1;
  }
  return 4096;
}

// The size of a regular file worth mapping instead of reading, or 0.
std::size_t mappable_size(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  const auto size = static_cast<std::size_t>(status.st_size);
  return size >= huge_page ? size : 0;
}

// Half as much again, so that growing a buffer never needs more than two and a half times what
// it holds; at least one piece, so small buffers do not grow a few bytes at a time.
std::optional<std::size_t> grown_capacity(std::size_t capacity, std::size_t limit) {
  const std::size_t step = std::max(capacity / 2, read_piece);
  if (capacity > limit - step) return std::nullopt;
  return capacity + step;
}

// Waits until a non-blocking descriptor can take more bytes.
IoResult<void> wait_until_writable(int descriptor) {
  pollfd request{descriptor, POLLOUT, 0};
  while (::poll(&request, 1, -1) < 0) {
    if (errno != EINTR) return IoFailure::os(errno);
  }
  return {};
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

ByteBuffer::ByteBuffer(std::size_t capacity) : capacity_(capacity) {
  if (capacity < huge_page) {
    bytes_ = new char[capacity];
    return;
  }
  void* mapping =
      ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  // Only advice: without transparent huge pages the buffer works all the same.
  ::madvise(mapping, capacity, MADV_HUGEPAGE);
  bytes_ = static_cast<char*>(mapping);
  mapped_ = true;
}

std::optional<ByteBuffer> ByteBuffer::map_file(int descriptor, std::size_t size) {
  void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
  if (mapping == MAP_FAILED) return std::nullopt;
  ByteBuffer mapped;
  mapped.bytes_ = static_cast<char*>(mapping);
  mapped.capacity_ = size;
  mapped.mapped_ = true;
  return mapped;
}

ByteBuffer::~ByteBuffer() {
  if (mapped_ && bytes_ != nullptr) {
    ::munmap(bytes_, capacity_);
  } else {
    delete[] bytes_;
  }
}

IoResult<FileText> read_file_text(const std::string& path) {
  auto opened = open_path(path, O_RDONLY | O_CLOEXEC);
  if (!opened.ok()) return opened.failure();
  const Descriptor file(opened.value());

  if (const std::size_t size = mappable_size(file.get())) {
    if (auto mapped = ByteBuffer::map_file(file.get(), size)) {
      const auto prefix = internal::checked_utf8_prefix({mapped->data(), size});
      if (!prefix || *prefix != size) return IoFailure::invalid_content();
      return FileText(std::move(*mapped), size);
    }
  }
  // The buffer is not zero-filled: the reads below write each byte before it is used.
  ByteBuffer text(initial_capacity(file.get()));
  std::size_t length = 0;
  std::size_t checked = 0;  // bytes known to be whole, well-formed sequences
  for (;;) {
    if (length == text.capacity()) {
      const auto grown =
          grown_capacity(text.capacity(), std::numeric_limits<std::ptrdiff_t>::max());
      if (!grown) return IoFailure::os(ENOMEM);
      ByteBuffer larger(*grown);
      std::memcpy(larger.data(), text.data(), length);
      text = std::move(larger);
    }
    const std::size_t room = std::min(text.capacity() - length, read_piece);
    const ssize_t count = ::read(file.get(), text.data() + length, room);
    if (count < 0) {
      if (errno == EINTR) continue;
      return IoFailure::os(errno);
    }
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
    // A sequence cut by the end of this piece stays unchecked until the next piece completes it.
    const auto prefix = internal::checked_utf8_prefix({text.data() + checked, length - checked});
    if (!prefix) return IoFailure::invalid_content();
    checked += *prefix;
  }
  if (checked != length) return IoFailure::invalid_content();
  return FileText(std::move(text), length);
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
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        const auto writable = wait_until_writable(descriptor);
        if (!writable.ok()) return writable;
        continue;
      }
      return IoFailure::os(errno);
    }
    if (count == 0) return IoFailure::zero_write();
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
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

// POSIX implementation of the whole-file reader.
#include "support/file_reader.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace support {
namespace {

// The most one read asks for: each piece is checked as soon as it arrives, so a source that is
// refused fails after its first bad piece instead of after its whole length.
constexpr std::size_t read_piece = std::size_t{1} << 20;

// Buffers from this size on get their own mapping, in huge pages where the system allows.
constexpr std::size_t huge_page = std::size_t{2} << 20;

ReadFailure os_failure(int error_number) { return {ReadFailure::Kind::os, error_number}; }
ReadFailure refused() { return {ReadFailure::Kind::refused, 0}; }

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

std::optional<std::size_t> accepted(PieceCheck check, std::string_view bytes) {
  return check ? check(bytes) : std::optional<std::size_t>(bytes.size());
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

Descriptor::~Descriptor() { ::close(descriptor_); }

Result<int, OsError> open_file(const std::string& path, int flags, unsigned mode) {
  if (path.find('\0') != std::string::npos) return OsError{EINVAL};
  for (;;) {
    const int descriptor = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    if (descriptor >= 0) return descriptor;
    if (errno != EINTR) return OsError{errno};
  }
}

Result<FileBytes, ReadFailure> read_descriptor(int descriptor, const ReadOptions& options) {
  if (options.map_large_files) {
    if (const std::size_t size = mappable_size(descriptor)) {
      if (auto mapped = ByteBuffer::map_file(descriptor, size)) {
        const auto prefix = accepted(options.check, {mapped->data(), size});
        if (!prefix || *prefix != size) return refused();
        return FileBytes(std::move(*mapped), size);
      }
    }
  }
  // The buffer is not zero-filled: the reads below write each byte before it is used.
  ByteBuffer bytes(initial_capacity(descriptor));
  std::size_t length = 0;
  std::size_t checked = 0;  // bytes the check has accepted
  for (;;) {
    if (length == bytes.capacity()) {
      const auto grown =
          grown_capacity(bytes.capacity(), std::numeric_limits<std::ptrdiff_t>::max());
      if (!grown) return os_failure(ENOMEM);
      ByteBuffer larger(*grown);
      std::memcpy(larger.data(), bytes.data(), length);
      bytes = std::move(larger);
    }
    const std::size_t room = std::min(bytes.capacity() - length, read_piece);
    const ssize_t count = ::read(descriptor, bytes.data() + length, room);
    if (count < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
    // A sequence cut by the end of this piece stays unchecked until the next piece completes it.
    const auto prefix = accepted(options.check, {bytes.data() + checked, length - checked});
    if (!prefix) return refused();
    checked += *prefix;
  }
  if (checked != length) return refused();
  return FileBytes(std::move(bytes), length);
}

Result<FileBytes, ReadFailure> read_file(const std::string& path, const ReadOptions& options) {
  auto opened = open_file(path, O_RDONLY | O_CLOEXEC);
  if (!opened.ok()) return os_failure(opened.failure().number);
  const Descriptor file(opened.value());
  return read_descriptor(file.get(), options);
}

}  // namespace support

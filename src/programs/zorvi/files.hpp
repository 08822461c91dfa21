// The driver's file access through the operating system's own calls: reading a whole file as
// UTF-8 text, testing a path for existence, and publishing a new file that is never an old one.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "programs/zorvi/io_failure.hpp"

namespace zorvi::cli {

// Memory for the bytes of a file that nothing zero-fills first. Large buffers are mapped on
// their own and asked for huge pages, so that a large source costs a few page faults, not one
// per 4 KiB; a large regular file is mapped itself.
class ByteBuffer {
 public:
  // Throws std::bad_alloc when there is no memory for it.
  explicit ByteBuffer(std::size_t capacity);
  // The pages of a regular file, mapped read-only and filled in at once: no copy and no fresh
  // memory. Nothing when the system does not map it; the caller then reads it.
  static std::optional<ByteBuffer> map_file(int descriptor, std::size_t size);
  ByteBuffer(ByteBuffer&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)),
        capacity_(std::exchange(other.capacity_, 0)),
        mapped_(other.mapped_) {}
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(capacity_, other.capacity_);
    std::swap(mapped_, other.mapped_);
    return *this;
  }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  char* data() const { return bytes_; }
  std::size_t capacity() const { return capacity_; }

 private:
  ByteBuffer() = default;

  char* bytes_ = nullptr;
  std::size_t capacity_ = 0;
  bool mapped_ = false;
};

// The bytes of a whole file, held once.
class FileText {
 public:
  FileText(ByteBuffer bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {}
  std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  ByteBuffer bytes_;
  std::size_t size_ = 0;
};

// The whole file as text; InvalidContent, as soon as a piece read shows it, when its bytes are
// not UTF-8. A large regular file is mapped, and its pages checked where they lie; the program
// turns the signal that a file shrinking meanwhile would raise into an error line (report.hpp).
IoResult<FileText> read_file_text(const std::string& path);

// The same as a string.
IoResult<std::string> read_text_file(const std::string& path);

// Whether the status of the path can be read, following symbolic links: a dangling link, a
// missing entry or an unsearchable directory on the way all count as absent.
bool path_exists(const std::string& path);

// Whether an entry stands at the path itself, not following a final symbolic link: true for a
// dangling link, which an exclusive creation refuses.
bool entry_exists(const std::string& path);

// Writes every byte to the descriptor, continuing partial writes, repeating interrupted ones and
// waiting on a non-blocking descriptor until it takes more.
IoResult<void> write_all(int descriptor, std::string_view bytes);

// Makes a new file at the path (mode 0666 less the umask) holding exactly the bytes. Whatever
// stands at the path already, a dangling symbolic link included, makes it fail with EEXIST. The
// file appears only once complete, and a failure leaves nothing at the path: the bytes are
// written to a temporary file beside it, which is then linked to the path.
IoResult<void> write_new_file(const std::string& path, std::string_view bytes);

// A new file in a target's directory that has no name (O_TMPFILE) until it is published under
// the target's: whatever is written to it stays unseen, and it vanishes when it is dropped.
class UnnamedFile {
 public:
  // Nothing when the system makes no such file in that directory (no such directory, a file
  // system without them, a target ending in '/'); the caller then goes the ordinary way.
  static std::optional<UnnamedFile> create(const std::string& target);
  UnnamedFile(UnnamedFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;
  UnnamedFile& operator=(UnnamedFile&&) = delete;
  ~UnnamedFile();

  int descriptor() const { return descriptor_; }
  // Gives the file the target's name; it never replaces what stands there (EEXIST). False when
  // this system cannot name it after all, and the bytes must be written the ordinary way.
  IoResult<bool> publish(const std::string& target);

 private:
  explicit UnnamedFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

// Writes the bytes of a new file to an open descriptor; called again from the start if the
// first file cannot be published and the bytes go to the path itself instead.
using FileWriter = std::function<IoResult<void>(int descriptor)>;

// write_new_file with the bytes made as they are written, so that they are never held whole.
IoResult<void> write_new_file(const std::string& path, const FileWriter& write);

}  // namespace zorvi::cli

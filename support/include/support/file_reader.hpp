// The one whole-file reader of the programs: any size, no line translation, NUL bytes kept, from
// a path or an open descriptor such as standard input. A caller may check each piece as it
// arrives (the zorvi command refuses a source that is not UTF-8 at its first bad piece) and may
// let a large regular file be mapped instead of copied. Never prints; failures are values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/result.hpp"

namespace support {

// Memory for the bytes of a file that nothing zero-fills first. Large buffers are mapped on
// their own and asked for huge pages, so that a large source costs a few page faults, not one
// per 4 KiB; a large regular file can be mapped itself.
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
class FileBytes {
 public:
  FileBytes(ByteBuffer bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {}
  std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  ByteBuffer bytes_;
  std::size_t size_ = 0;
};

// Why a read failed: the system's error number, or the caller's check refused the bytes.
struct ReadFailure {
  enum class Kind { os, refused };
  Kind kind = Kind::os;
  int error_number = 0;  // for os
};

// Given bytes not yet checked, how many of them from the start are whole and acceptable, or
// nothing when they cannot be; what is left over is handed in again with the next piece.
using PieceCheck = std::optional<std::size_t> (*)(std::string_view unchecked);

struct ReadOptions {
  PieceCheck check = nullptr;    // nullptr: any bytes
  bool map_large_files = false;  // a file that shrinks while mapped raises SIGBUS on access
};

// An open descriptor read to its end; the descriptor stays open.
Result<FileBytes, ReadFailure> read_descriptor(int descriptor, const ReadOptions& options = {});

// The whole file at the path. A path holding a NUL byte fails with EINVAL, as the system
// refuses a malformed name.
Result<FileBytes, ReadFailure> read_file(const std::string& path, const ReadOptions& options = {});

// An operating-system error number.
struct OsError {
  int number = 0;
};

// Opens the path, repeating an interrupted open; a path holding a NUL byte is EINVAL.
Result<int, OsError> open_file(const std::string& path, int flags, unsigned mode = 0);

// Owns an open descriptor and closes it on every way out; a failing close is not reported
// because the data has either been read already or its write has been checked.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace support

// POSIX implementation of write_all.
#include "support/file_writer.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace support {
namespace {

// Waits until a non-blocking descriptor can take more bytes.
Result<void, WriteFailure> wait_until_writable(int descriptor) {
  // poll also returns when the descriptor has an error or a hang-up, so the wait ends then too and
  // the next write reports the cause.
  pollfd request{descriptor, POLLOUT, 0};
  while (::poll(&request, 1, -1) < 0) {
    if (errno != EINTR) return WriteFailure{errno};
  }
  return {};
}

}  // namespace

Result<void, WriteFailure> write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        auto writable = wait_until_writable(descriptor);
        if (!writable.ok()) return writable;
        continue;
      }
      return WriteFailure{errno};
    }
    // Bytes are still left here, so looping on a zero count might not end; code 0 marks a failure
    // without an errno.
    if (count == 0) return WriteFailure{0};
    // A short write is normal: 4 of 10 bytes taken leaves 6 for the next pass.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

}  // namespace support

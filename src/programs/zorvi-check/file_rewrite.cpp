// POSIX implementation of the atomic rewrite of zorvi-check --fix.
#include "file_rewrite.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/file_writer.hpp"

namespace check_cli {
namespace {

support::Error system_error(int error_number) { return support::fail(std::strerror(error_number)); }

// The temporary file; removed on every way out unless it has been renamed into place.
class Temporary {
 public:
  explicit Temporary(std::string path) : path_(std::move(path)) {}
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!kept_) ::unlink(path_.c_str());
  }

  // Creates it with a name no one else has (mkstemp's X's), readable by its owner only until
  // it takes the old file's mode.
  bool open() {
    descriptor_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (descriptor_ < 0) kept_ = true;  // nothing to remove
    return descriptor_ >= 0;
  }
  int descriptor() const { return descriptor_; }
  const std::string& path() const { return path_; }
  // Closes it, reporting the error a delayed write would show only here (NFS, quotas).
  int close() {
    const int status = ::close(descriptor_);
    descriptor_ = -1;
    return status;
  }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  int descriptor_ = -1;
  bool kept_ = false;
};

// A write that took no byte is told as a full disk, the likeliest reason for a regular file.
support::Result<void> write_all(int descriptor, std::string_view bytes) {
  auto written = support::write_all(descriptor, bytes);
  if (written.ok()) return {};
  const int error_number = written.failure().error_number;
  return system_error(error_number == 0 ? ENOSPC : error_number);
}

}  // namespace

support::Result<void> rewrite_file(const std::string& path, std::string_view bytes) {
  // The file itself, not a link to it: renaming over a link would replace the link.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return system_error(errno);
  const std::string target = resolved.get();
  struct stat original {};
  if (::stat(target.c_str(), &original) != 0) return system_error(errno);
  if (!S_ISREG(original.st_mode)) return system_error(EINVAL);

  const std::size_t slash = target.rfind('/');
  Temporary temporary(target.substr(0, slash + 1) + "." + target.substr(slash + 1) +
                      ".zorvi-check-XXXXXX");
  if (!temporary.open()) return system_error(errno);
  if (auto written = write_all(temporary.descriptor(), bytes); !written) return written;
  // The owner first: changing it may clear the set-user-ID bits that the mode then restores.
  // Only a privileged process may give the file away; anyone else keeps being its owner.
  if (::fchown(temporary.descriptor(), original.st_uid, original.st_gid) != 0 && errno != EPERM) {
    return system_error(errno);
  }
  if (::fchmod(temporary.descriptor(), original.st_mode & 07777) != 0) return system_error(errno);
  // On disk before the rename, so that a crash leaves the old file or the whole new one.
  if (::fsync(temporary.descriptor()) != 0) return system_error(errno);
  if (temporary.close() != 0) return system_error(errno);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) return system_error(errno);
  temporary.keep();
  return {};
}

}  // namespace check_cli

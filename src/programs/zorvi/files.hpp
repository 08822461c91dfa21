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
#include "support/file_reader.hpp"

namespace zorvi::cli {

// The bytes of a whole file, held once (the programs' shared reader).
using FileText = support::FileBytes;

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

// A fresh temporary directory per test, with helpers to fill it and to read back its whole
// content, so a test can tell exactly which files a run created and with which bytes and mode.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace zorvi::testing {

// One entry of a directory tree: a regular file with its bytes and permission bits, a
// directory, or a symbolic link with its target text.
struct Entry {
  enum class Kind { File, Directory, Link };
  Kind kind = Kind::File;
  std::string data;
  unsigned mode = 0;

  friend bool operator==(const Entry&, const Entry&) = default;
};

inline Entry file(std::string bytes, unsigned mode = 0644) {
  return {Entry::Kind::File, std::move(bytes), mode};
}
inline Entry directory() { return {Entry::Kind::Directory, "", 0}; }
inline Entry link(std::string target) { return {Entry::Kind::Link, std::move(target), 0}; }

inline void PrintTo(const Entry& entry, std::ostream* out) {
  switch (entry.kind) {
    case Entry::Kind::File: {
      std::ostringstream mode;
      mode << std::oct << entry.mode;
      *out << "file 0" << mode.str() << " \"" << entry.data << '"';
      break;
    }
    case Entry::Kind::Directory:
      *out << "directory";
      break;
    case Entry::Kind::Link:
      *out << "link -> " << entry.data;
      break;
  }
}

// The whole content of a file, or nothing when it cannot be read.
inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Relative path -> entry, for every entry below a directory.
using Tree = std::map<std::string, Entry>;

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvi-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

  // Creates every entry of the tree. A parent directory must be an entry of its own, so that
  // the tree read back afterwards is the tree given; the map's order puts it first.
  void populate(const Tree& tree) const {
    for (const auto& [name, entry] : tree) {
      const std::filesystem::path target = path_ / name;
      switch (entry.kind) {
        case Entry::Kind::File: {
          std::ofstream(target, std::ios::binary) << entry.data;
          std::filesystem::permissions(target, std::filesystem::perms(entry.mode));
          break;
        }
        case Entry::Kind::Directory:
          std::filesystem::create_directory(target);
          break;
        case Entry::Kind::Link:
          std::filesystem::create_symlink(entry.data, target);
          break;
      }
    }
  }

  // Every entry below the directory; links are reported, not followed.
  Tree contents() const {
    Tree tree;
    for (const auto& item : std::filesystem::recursive_directory_iterator(path_)) {
      // Lexically: relative() would resolve a link to the name of what it leads to.
      const std::string name = item.path().lexically_relative(path_).string();
      struct stat status {};
      ::lstat(item.path().c_str(), &status);
      if (S_ISLNK(status.st_mode)) {
        tree[name] = link(std::filesystem::read_symlink(item.path()).string());
      } else if (S_ISDIR(status.st_mode)) {
        tree[name] = directory();
      } else {
        tree[name] = file(read_bytes(item.path()), status.st_mode & 07777);
      }
    }
    return tree;
  }

 private:
  std::filesystem::path path_;
};

// The tree with the entries of `added` put in.
inline Tree merged(Tree tree, const Tree& added) {
  for (const auto& [name, entry] : added) tree[name] = entry;
  return tree;
}

}  // namespace zorvi::testing

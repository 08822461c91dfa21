// The directory search of zorvi-check with the system's own calls, and an explicit stack in
// place of recursion, so that no depth of nesting exhausts the program's stack.
#include "inputs.hpp"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "support/result.hpp"
#include "support/utf8.hpp"

namespace check_cli {
namespace {

bool is_document_name(std::string_view name) {
  return name.size() > 3 && name.substr(name.size() - 3) == ".zv";
}

std::string_view last_name(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + '/' + name;
}

// A glob with a `/` matches a whole path, in which `*` also crosses `/`; one without matches a
// single name, of a file or of a directory on the way.
bool excluded(const std::vector<std::string>& excludes, const std::string& path) {
  const std::string name(last_name(path));
  return std::any_of(excludes.begin(), excludes.end(), [&](const std::string& glob) {
    const std::string& subject = glob.find('/') == std::string::npos ? name : path;
    return ::fnmatch(glob.c_str(), subject.c_str(), 0) == 0;
  });
}

std::optional<std::string> real_path(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

bool inside(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

support::Result<std::vector<std::string>> sorted_names(const std::string& directory) {
  DIR* stream = ::opendir(directory.c_str());
  if (!stream) return support::fail(std::strerror(errno));
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int error_number = errno;
  ::closedir(stream);
  if (error_number != 0) return support::fail(std::strerror(error_number));
  std::sort(names.begin(), names.end());
  return names;
}

using DirectoryId = std::pair<dev_t, ino_t>;

// One directory tree, walked depth first.
class TreeSearch {
 public:
  TreeSearch(std::string root, const std::vector<std::string>& excludes, std::vector<Input>& out)
      : excludes_(excludes), out_(out) {
    real_root_ = real_path(root).value_or(root);
    enter(std::move(root));
  }

  void run() {
    while (!pending_.empty()) {
      Level& level = pending_.back();
      if (level.next == level.names.size()) {
        pending_.pop_back();
        continue;
      }
      const std::string path = joined(level.path, level.names[level.next++]);
      visit(path);
    }
  }

 private:
  struct Level {
    std::string path;
    std::vector<std::string> names;
    std::size_t next = 0;
  };

  void enter(std::string path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 &&
        !seen_.insert({status.st_dev, status.st_ino}).second) {
      return;  // reached again through a link
    }
    auto names = sorted_names(path);
    if (!names) {
      out_.push_back({std::move(path), std::move(names).error()});
      return;
    }
    pending_.push_back({std::move(path), std::move(names).value(), 0});
  }

  void visit(const std::string& path) {
    const std::string_view name = last_name(path);
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return;  // gone since it was listed
    if (S_ISLNK(status.st_mode)) {
      // A link out of the tree is not followed; a link to a directory inside it is not either,
      // since that directory is searched under its own name.
      const auto target = real_path(path);
      if (!target || !inside(real_root_, *target) || ::stat(path.c_str(), &status) != 0 ||
          S_ISDIR(status.st_mode)) {
        return;
      }
    }
    const bool directory = S_ISDIR(status.st_mode);
    if (directory ? name.front() == '.' : !(S_ISREG(status.st_mode) && is_document_name(name))) {
      return;
    }
    if (excluded(excludes_, path)) return;
    if (!support::utf8::is_valid(path)) {
      out_.push_back({path, "the name is not valid UTF-8; rename it to check it"});
      return;
    }
    if (directory) {
      enter(path);
    } else {
      out_.push_back({path, std::nullopt});
    }
  }

  const std::vector<std::string>& excludes_;
  std::vector<Input>& out_;
  std::string real_root_;
  std::vector<Level> pending_;
  std::set<DirectoryId> seen_;
};

bool is_directory(const std::string& path) {
  struct stat status {};
  return path != "-" && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::vector<Input> collect_inputs(const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& excludes) {
  std::vector<Input> inputs;
  for (const std::string& argument : arguments) {
    if (is_directory(argument)) {
      TreeSearch(argument, excludes, inputs).run();
    } else if (argument == "-" || !excluded(excludes, argument)) {
      inputs.push_back({argument, std::nullopt});
    }
  }
  return inputs;
}

}  // namespace check_cli

// Derives the output path purely from the text of the source path; the file system is not asked.
#include "programs/zorvi/output_path.hpp"

#include <cstddef>
#include <optional>

namespace zorvi::cli {
namespace {

// Where a kept component of the path lies in the text. The root is the component [0, 1).
struct Component {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The last two kept components: repeated and trailing separators and "." components (other than
// a leading one) are skipped, so whatever lies between the two is exactly what the parent loses
// at its end.
struct Tail {
  std::optional<Component> before_last;
  std::optional<Component> last;
  bool last_is_root = false;
};

Tail tail_components(std::string_view path) {
  Tail tail;
  auto keep = [&tail](Component component) {
    tail.before_last = tail.last;
    tail.last = component;
  };
  std::size_t position = 0;
  if (!path.empty() && path.front() == '/') {
    keep({0, 1});
    tail.last_is_root = true;
    position = 1;
  }
  while (position < path.size()) {
    std::size_t end = path.find('/', position);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view piece = path.substr(position, end - position);
    if (!piece.empty() && (piece != "." || position == 0)) {
      keep({position, end});
      tail.last_is_root = false;
    }
    position = end + 1;
  }
  return tail;
}

std::string_view stem_of(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return file_name;
  return file_name.substr(0, dot);
}

}  // namespace

support::Result<std::string> default_output_path(std::string_view source) {
  const Tail tail = tail_components(source);
  if (!tail.last || tail.last_is_root) return support::fail("Could not get parent directory.");

  const std::string_view file_name =
      source.substr(tail.last->begin, tail.last->end - tail.last->begin);
  if (file_name == "." || file_name == "..")
    return support::fail("Could not get file stem format.");

  const std::string_view parent =
      tail.before_last ? source.substr(0, tail.before_last->end) : std::string_view{};
  std::string output(parent);
  if (!output.empty() && output.back() != '/') output += '/';
  output += stem_of(file_name);
  output += ".html";
  return output;
}

}  // namespace zorvi::cli

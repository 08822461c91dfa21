// Harness "output_path": default_output_path on arbitrary bytes. It must not crash; it fails only
// with its two messages; a derived path ends in ".html"; and deriving again from a derived path
// gives the same path, since its parent is already reduced and its stem loses only ".html".
#include <string>
#include <string_view>

#include "harness.hpp"
#include "programs/zorvi/output_path.hpp"

namespace zorvi::fuzz {

support::Result<void> check_input(std::string_view input) {
  using support::fail;
  const auto derived = cli::default_output_path(input);
  if (!derived) {
    if (derived.error() != "Could not get parent directory." &&
        derived.error() != "Could not get file stem format.") {
      return fail("unknown message \"" + derived.error() + "\"");
    }
    return {};
  }
  const std::string& path = derived.value();
  if (!path.ends_with(".html")) return fail("derived \"" + path + "\", which lacks .html");
  const auto again = cli::default_output_path(path);
  if (!again || again.value() != path) {
    return fail("deriving from \"" + path + "\" gave " +
                (again ? "\"" + again.value() + "\"" : "error " + again.error()));
  }
  return {};
}

}  // namespace zorvi::fuzz

// The build command. The source is read and compiled before the target is looked at, so a
// source with errors leaves the file system untouched.
#include "modules/cli/build.hpp"

#include <utility>

#include "html/compile.hpp"
#include "modules/cli/files.hpp"
#include "modules/cli/output_path.hpp"

namespace zorvi::cli {

support::Result<void> build_file(const std::string& source,
                                 const std::optional<std::string>& output) {
  auto text = read_text_file(source);
  if (!text.ok()) return support::fail(io_error(text.failure()));

  auto html = zorvi::core::compile(text.value());
  if (!html) return std::move(html).take_error();

  std::string target;
  if (output) {
    target = *output;
  } else {
    auto derived = default_output_path(source);
    if (!derived) return std::move(derived).take_error();
    target = std::move(derived).value();
  }

  // The exclusive creation below is what guarantees nothing is replaced; this test gives the
  // ordinary case its own message.
  if (path_exists(target)) return support::fail("The path \"" + target + "\" already exists.");

  const auto written = write_new_file(target, html.value());
  if (!written.ok()) return support::fail(io_error(written.failure()));
  return {};
}

}  // namespace zorvi::cli

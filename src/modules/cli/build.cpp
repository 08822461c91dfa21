// The build command. The source is read and compiled before the target is looked at, so a
// source with errors leaves the file system untouched.
#include "modules/cli/build.hpp"

#include <utility>

#include "modules/cli/files.hpp"
#include "modules/cli/output_path.hpp"
#include "zorvi/zorvi.hpp"

namespace zorvi::cli {
namespace {

// The source lives only for the compile, so writing a large result does not hold it as well.
support::Result<zorvi::Compiled> compile_file(const std::string& source) {
  const auto text = read_text_file(source);
  if (!text.ok()) return support::fail(io_error(text.failure()));

  // The command writes the format's own output, and the text has just been checked as UTF-8.
  zorvi::Options options;
  options.unsafe = true;
  options.valid_utf8 = true;
  zorvi::Compiled compiled = zorvi::compile(text.value(), options);
  if (!compiled) return support::fail(compiled.diagnostic().message);
  return compiled;
}

}  // namespace

support::Result<void> build_file(const std::string& source,
                                 const std::optional<std::string>& output) {
  auto compiled = compile_file(source);
  if (!compiled) return std::move(compiled).take_error();

  std::string target;
  if (output) {
    target = *output;
  } else {
    auto derived = default_output_path(source);
    if (!derived) return std::move(derived).take_error();
    target = std::move(derived).value();
  }

  // The exclusive publication below is what guarantees nothing is replaced; this test gives the
  // ordinary case its own message.
  if (path_exists(target)) return support::fail("The path \"" + target + "\" already exists.");

  const auto written = write_new_file(target, compiled.value().html());
  if (!written.ok()) return support::fail(io_error(written.failure()));
  return {};
}

}  // namespace zorvi::cli

// The build command. The source is read and checked before the target is looked at, so a
// source with errors leaves the file system untouched; only then is the HTML made a second
// time, straight into the new file through a fixed buffer, so that it is never held whole.
#include "modules/cli/build.hpp"

#include <utility>

#include "library/render_pass.hpp"
#include "modules/cli/files.hpp"
#include "modules/cli/output_path.hpp"
#include "zorvi/zorvi.hpp"

namespace zorvi::cli {
namespace {

// Where the rendered pieces go, and the first failure to write one.
struct FileOutput {
  int descriptor;
  IoResult<void> failure;
};

int write_piece(const char* bytes, std::size_t length, void* userdata) {
  auto* output = static_cast<FileOutput*>(userdata);
  output->failure = write_all(output->descriptor, {bytes, length});
  return output->failure.ok() ? 0 : 1;
}

}  // namespace

support::Result<void> build_file(const std::string& source,
                                 const std::optional<std::string>& output) {
  const auto text = read_file_text(source);
  if (!text.ok()) return support::fail(io_error(text.failure()));

  // The command writes the format's own output, and the text has just been checked as UTF-8.
  zorvi::Options options;
  options.unsafe = true;
  options.valid_utf8 = true;
  // The first error is the one compiling would give.
  const std::vector<zorvi::Diagnostic> errors = zorvi::check(text.value().view(), 1, options);
  if (!errors.empty()) return support::fail(errors.front().message);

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

  const auto written = write_new_file(target, [&](int descriptor) {
    FileOutput file{descriptor, {}};
    if (!library::render_checked(text.value().view(), options.bits(), write_piece, &file)) {
      return file.failure;
    }
    return IoResult<void>{};
  });
  if (!written.ok()) return support::fail(io_error(written.failure()));
  return {};
}

}  // namespace zorvi::cli

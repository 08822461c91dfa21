// The build command. A source with errors leaves the file system untouched, and the target is
// looked at only once the source has compiled. The HTML is never held whole: it is made in one
// pass straight into an unnamed file beside the target, which gets the target's name only when
// everything has succeeded. Where no unnamed file can be made, the source is checked first and
// the HTML made a second time into a temporary file, which is then published.
#include "programs/zorvi/build.hpp"

#include <cerrno>
#include <utility>

#include "library/internal.hpp"
#include "programs/zorvi/files.hpp"
#include "programs/zorvi/output_path.hpp"
#include "zorvi/zorvi.hpp"

namespace zorvi::cli {
namespace {

// Where the rendered pieces go, how many bytes went, and the first failure to write one.
struct FileOutput {
  int descriptor;
  IoResult<void> failure;
  std::size_t written = 0;
};

int write_piece(const char* bytes, std::size_t length, void* userdata) {
  auto* output = static_cast<FileOutput*>(userdata);
  output->failure = write_all(output->descriptor, {bytes, length});
  output->written += length;
  return output->failure.ok() ? 0 : 1;
}

// The command writes the format's own output, and the text has already been checked as UTF-8.
unsigned render_options() {
  zorvi::Options options;
  options.unsafe = true;
  options.valid_utf8 = true;
  return options.bits();
}

support::Result<std::string> target_of(const std::string& source,
                                       const std::optional<std::string>& output) {
  if (output) return *output;
  return default_output_path(source);
}

// The target, once the source has compiled: its own message when it cannot be derived or
// already exists. The exclusive publication is what guarantees nothing is replaced; this test
// gives the ordinary case its own message.
support::Result<std::string> free_target(const std::string& source,
                                         const std::optional<std::string>& output) {
  auto target = target_of(source, output);
  if (!target) return target;
  if (path_exists(target.value())) {
    return support::fail("The path \"" + target.value() + "\" already exists.");
  }
  // A dangling symbolic link: creating the file exclusively fails on it before any byte is
  // written, so that failure comes before any failure of the write.
  if (entry_exists(target.value())) return support::fail(io_error(IoFailure::os(EEXIST)));
  return target;
}

// Renders a source known to compile into a new file at the target.
IoResult<void> write_html(const std::string& target, std::string_view text) {
  return write_new_file(target, [text](int descriptor) {
    FileOutput file{descriptor, {}};
    if (!internal::render_checked(text, render_options(), write_piece, &file)) return file.failure;
    return IoResult<void>{};
  });
}

// The message of the source's first error, the one compiling would give, found without output.
std::optional<std::string> first_error(std::string_view text) {
  zorvi::Options options;
  options.valid_utf8 = true;
  std::vector<zorvi::Diagnostic> errors = zorvi::check(text, 1, options);
  if (errors.empty()) return std::nullopt;
  return std::move(errors.front().message);
}

// Check first, then render into a temporary file.
support::Result<void> build_in_two_passes(const std::string& source,
                                          const std::optional<std::string>& output,
                                          std::string_view text) {
  if (auto error = first_error(text)) return support::fail(std::move(*error));
  auto target = free_target(source, output);
  if (!target) return std::move(target).take_error();
  const auto written = write_html(target.value(), text);
  if (!written.ok()) return support::fail(io_error(written.failure()));
  return {};
}

// The HTML of a source in an unnamed file beside the target, whether the source has an error,
// and the first failure to write.
struct UnnamedRender {
  UnnamedFile file;
  internal::UncheckedRender rendered;
  IoResult<void> write_failure;
};

// Renders the source in one pass into the file.
UnnamedRender render_in_one_pass(UnnamedFile file, std::string_view text) {
  FileOutput output{file.descriptor(), {}};
  auto rendered = internal::render_unchecked(text, render_options(), write_piece, &output);
  return UnnamedRender{std::move(file), std::move(rendered), output.failure};
}

// Renders the source on several threads when it is large enough and that succeeds, else in one
// pass into a new unnamed file. Nothing when no unnamed file can be made.
std::optional<UnnamedRender> render_unnamed(const std::string& target, std::string_view text) {
  std::optional<UnnamedFile> unnamed = UnnamedFile::create(target);
  if (!unnamed) return std::nullopt;
  FileOutput file{unnamed->descriptor(), {}};
  switch (internal::render_in_parallel(text, render_options(), write_piece, &file)) {
    case internal::ParallelRender::Rendered:
      return UnnamedRender{std::move(*unnamed), {}, {}};
    case internal::ParallelRender::Stopped: {
      internal::UncheckedRender rendered;
      rendered.stopped = true;
      rendered.error = first_error(text);
      return UnnamedRender{std::move(*unnamed), std::move(rendered), file.failure};
    }
    case internal::ParallelRender::Declined:
      break;
  }
  if (file.written == 0) return render_in_one_pass(std::move(*unnamed), text);
  // What was written is not the document's HTML: it goes with the old file.
  unnamed.reset();
  std::optional<UnnamedFile> fresh = UnnamedFile::create(target);
  if (!fresh) return std::nullopt;
  return render_in_one_pass(std::move(*fresh), text);
}

}  // namespace

support::Result<void> build_file(const std::string& source,
                                 const std::optional<std::string>& output) {
  const auto read = read_file_text(source);
  if (!read.ok()) return support::fail(io_error(read.failure()));
  const std::string_view text = read.value().view();

  // Where the target would be, to make the unnamed file in its directory; its checks and their
  // messages come only after the compile.
  const auto guessed = target_of(source, output);
  std::optional<UnnamedRender> unnamed =
      guessed ? render_unnamed(guessed.value(), text) : std::nullopt;
  if (!unnamed) return build_in_two_passes(source, output, text);

  if (unnamed->rendered.error) return support::fail(*unnamed->rendered.error);
  auto target = free_target(source, output);
  if (!target) return std::move(target).take_error();
  if (unnamed->rendered.stopped) return support::fail(io_error(unnamed->write_failure.failure()));
  const auto published = unnamed->file.publish(target.value());
  if (!published.ok()) return support::fail(io_error(published.failure()));
  if (published.value()) return {};
  unnamed.reset();
  const auto written = write_html(target.value(), text);
  if (!written.ok()) return support::fail(io_error(written.failure()));
  return {};
}

}  // namespace zorvi::cli

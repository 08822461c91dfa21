// zorvi_render: the whole text is checked first without output, then compiled a second time
// into a fixed buffer that is handed to the caller's callback each time it fills.
#include <string>
#include <utility>

#include "html/emitter.hpp"
#include "library/document_run.hpp"
#include "library/result.hpp"
#include "markup/block_parser.hpp"

namespace {

using zorvi::core::ContainerKind;
using zorvi::core::StatementKind;

constexpr std::size_t kBufferSize = 64 * 1024;

// Writes HTML into a buffer and flushes it to the callback once it holds kBufferSize bytes. A
// single piece larger than the buffer (a long text run) is flushed whole after it is written.
// Once the callback asks to stop, everything else is dropped.
class ChunkedWriter final : public zorvi::core::DocumentSink {
 public:
  ChunkedWriter(zorvi_write_callback write, void* userdata, zorvi::core::Output output)
      : write_(write), userdata_(userdata), writer_(buffer_, output) {
    buffer_.reserve(kBufferSize);
  }

  void open_statement(StatementKind kind, std::uint64_t level) override {
    writer_.open_statement(kind, level);
    flush_if_full();
  }
  void close_statement() override {
    writer_.close_statement();
    flush_if_full();
  }
  void open_container(ContainerKind kind) override {
    writer_.open_container(kind);
    flush_if_full();
  }
  void close_container() override {
    writer_.close_container();
    flush_if_full();
  }
  void text(std::string_view text) override {
    writer_.text(text);
    flush_if_full();
  }
  void code(std::string_view text) override {
    writer_.code(text);
    flush_if_full();
  }
  void image(std::string_view alt, std::string_view source) override {
    writer_.image(alt, source);
    flush_if_full();
  }
  void link(std::string_view alt, std::string_view text, std::string_view href) override {
    writer_.link(alt, text, href);
    flush_if_full();
  }

  // Hands over what is left; false when the callback stopped the output at any point.
  bool finish() {
    flush();
    return !stopped_;
  }

 private:
  void flush_if_full() {
    if (buffer_.size() >= kBufferSize) flush();
  }
  void flush() {
    if (!stopped_ && !buffer_.empty() && write_(buffer_.data(), buffer_.size(), userdata_) != 0) {
      stopped_ = true;
    }
    buffer_.clear();
  }

  zorvi_write_callback write_;
  void* userdata_;
  std::string buffer_;
  zorvi::core::HtmlWriter writer_;
  bool stopped_ = false;
};

}  // namespace

extern "C" {

zorvi_result* zorvi_render(const char* text, size_t length, unsigned options,
                           zorvi_write_callback write, void* userdata) {
  try {
    const std::string_view source = zorvi::library::source_of(text, length);
    zorvi::core::IgnoringSink check;
    auto checked = zorvi::library::run_document(source, options, check, 1);
    if (!checked.diagnostics.empty()) {
      return zorvi::library::new_failure(std::move(checked.diagnostics.front()));
    }
    if (write) {
      ChunkedWriter writer(write, userdata, zorvi::library::output_of(options));
      // Already validated: the second pass need not check the UTF-8 again.
      zorvi::library::run_document(source, options | ZORVI_OPT_VALID_UTF8, writer, 1);
      if (!writer.finish()) {
        zorvi::library::Diagnostic stopped;
        stopped.kind = ZORVI_ERROR_WRITE;
        stopped.message = "Writing the output was stopped.";
        return zorvi::library::new_failure(std::move(stopped));
      }
    }
    return zorvi::library::new_success(std::string());
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"

// zorvi_render: the whole text is checked first without output, then compiled a second time
// into a fixed buffer that is handed to the caller's callback each time it fills.
#include <string>
#include <utility>

#include "html/html_writer.hpp"
#include "html/piece_buffer.hpp"
#include "library/document_run.hpp"
#include "library/render_pass.hpp"
#include "library/result.hpp"
#include "markup/document_sink.hpp"

bool zorvi::library::render_checked(std::string_view source, unsigned options,
                                    zorvi_write_callback write, void* userdata) {
  zorvi::core::PieceBuffer buffer(kRenderBufferSize, write, userdata);
  zorvi::core::BasicHtmlWriter<zorvi::core::PieceBuffer> writer(buffer, output_of(options));
  // Already validated: this pass need not check the UTF-8 again.
  run_document(source, options | ZORVI_OPT_VALID_UTF8, writer, 1);
  return buffer.finish();
}

zorvi::library::UncheckedRender zorvi::library::render_unchecked(std::string_view source,
                                                                 unsigned options,
                                                                 zorvi_write_callback write,
                                                                 void* userdata) {
  zorvi::core::PieceBuffer buffer(kRenderBufferSize, write, userdata);
  zorvi::core::BasicHtmlWriter<zorvi::core::PieceBuffer> writer(buffer, output_of(options));
  auto outcome = run_document(source, options, writer, 1);
  UncheckedRender rendered;
  rendered.stopped = !buffer.finish();
  if (!outcome.diagnostics.empty()) rendered.error = std::move(outcome.diagnostics.front().message);
  return rendered;
}

namespace {

// Stands between the pieces and the caller's callback to keep the value that stopped them.
struct StopRecorder {
  zorvi_write_callback write;
  void* userdata;
  int stop_value = 0;
};

int record_stop(const char* bytes, size_t length, void* data) {
  auto* recorder = static_cast<StopRecorder*>(data);
  const int value = recorder->write(bytes, length, recorder->userdata);
  if (value != 0) recorder->stop_value = value;
  return value;
}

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
      StopRecorder recorder{write, userdata};
      if (!zorvi::library::render_checked(source, options, record_stop, &recorder)) {
        zorvi::library::Diagnostic stopped;
        stopped.kind = ZORVI_ERROR_WRITE;
        stopped.message = "Writing the output was stopped.";
        zorvi_result* result = zorvi::library::new_failure(std::move(stopped));
        result->stop_value = recorder.stop_value;
        return result;
      }
    }
    return zorvi::library::new_success(std::string());
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"

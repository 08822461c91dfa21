// The one path every library call takes through a source: UTF-8 check, opening the document,
// parsing into a sink, and resuming after errors, with each error placed and explained.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "html/safe_html.hpp"
#include "library/result.hpp"
#include "markup/document.hpp"
#include "markup/token_stream.hpp"

namespace zorvi::library {

// Hooks for a sink that follows the source: told of the stream once the document is open, and
// of each error's offset, where the nodes it still has open end.
class RunObserver {
 public:
  virtual void opened(const core::TokenStream& stream) = 0;
  virtual void failed(std::size_t offset) = 0;
  // Becomes true when the sink wants no more statements; the run then ends without error.
  virtual const bool* stop_flag() const = 0;

 protected:
  ~RunObserver() = default;
};

struct RunOutcome {
  std::vector<Diagnostic> diagnostics;  // in source order; the first is compile's error
  bool truncated = false;               // stopped at max_errors with text left
};

// Parses the source into the sink. Unless the options say the text is valid UTF-8 it is
// checked first. After an error, parsing resumes at the first token after the next line break
// at or after the failing token, until max_errors errors (0: no limit) are found or the source
// ends. A source without error and without statement gives the no-statement error.
RunOutcome run_document(std::string_view source, unsigned options, core::DocumentSink& sink,
                        std::size_t max_errors, RunObserver* observer = nullptr);

// The output the options ask for: safe unless ZORVI_OPT_UNSAFE.
inline core::Output output_of(unsigned options) {
  return (options & ZORVI_OPT_UNSAFE) != 0 ? core::Output::unsafe : core::Output::safe;
}

// The text of a pointer and length from the C API: NULL stands for the empty source.
inline std::string_view source_of(const char* text, std::size_t length) {
  return text ? std::string_view(text, length) : std::string_view();
}

}  // namespace zorvi::library

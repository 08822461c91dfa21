// zorvi_compile and zorvi_check: the HTML or the first error, and every error of a document.
#include <memory>
#include <string>
#include <utility>

#include "html/html_writer.hpp"
#include "library/document_run.hpp"
#include "library/result.hpp"
#include "markup/document_sink.hpp"

using zorvi::library::run_document;
using zorvi::library::source_of;

extern "C" {

zorvi_result* zorvi_compile(const char* text, size_t length, unsigned options) {
  try {
    const std::string_view source = source_of(text, length);
    std::string html;
    // Tags add about a tenth to ordinary prose; reserving a quarter more avoids regrowth.
    html.reserve(source.size() + source.size() / 4);
    zorvi::core::HtmlWriter writer(html, zorvi::library::output_of(options));
    auto outcome = run_document(source, options, writer, 1);
    if (!outcome.diagnostics.empty()) {
      return zorvi::library::new_failure(std::move(outcome.diagnostics.front()));
    }
    return zorvi::library::new_success(std::move(html));
  } catch (...) {
    return nullptr;
  }
}

zorvi_diagnostics* zorvi_check(const char* text, size_t length, unsigned options,
                               size_t max_errors) {
  try {
    zorvi::core::IgnoringSink sink;
    auto outcome = run_document(source_of(text, length), options, sink, max_errors);
    auto list = std::make_unique<zorvi_diagnostics>();
    list->items = std::move(outcome.diagnostics);
    list->truncated = outcome.truncated;
    list->views.reserve(list->items.size());
    for (auto& item : list->items) list->views.push_back(item.view());
    return list.release();
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"

// The result and diagnostics-list handles of the C API, and their accessors.
#include "library/result.hpp"

#include <memory>
#include <utility>

namespace zorvi::library {

// Rebuilds fix_views on each call, so the fixes pointer of a struct from an earlier call must not
// be used after another.
zorvi_diagnostic Diagnostic::view() {
  fix_views.clear();
  fix_views.reserve(fixes.size());
  for (const Fix& fix : fixes) {
    fix_views.push_back(zorvi_fix{fix.offset, fix.end_offset, fix.replacement.c_str(),
                                  fix.replacement.size(), fix.description.c_str(),
                                  fix.preferred ? 1 : 0});
  }
  // Zeroed first, so opening stays all zero when has_opening is 0.
  zorvi_diagnostic raw{};
  raw.kind = kind;
  raw.message = message.c_str();
  raw.position = position;
  raw.end_offset = end_offset;
  raw.hint = hint ? hint->c_str() : nullptr;
  raw.has_opening = opening ? 1 : 0;
  if (opening) raw.opening = *opening;
  raw.code = code.c_str();
  // An empty vector's data() need not be null, so no fixes is spelled out as null.
  raw.fixes = fix_views.empty() ? nullptr : fix_views.data();
  raw.fix_count = fix_views.size();
  return raw;
}

zorvi_result* new_success(std::string html) {
  auto* result = new zorvi_result;  // nothing below can throw
  result->ok = true;
  result->html = std::move(html);
  return result;
}

zorvi_result* new_failure(Diagnostic error) {
  // Held by a unique_ptr because view() can throw while it makes room for the fixes; the result is
  // then freed.
  auto result = std::make_unique<zorvi_result>();
  // Moved in before view() is called: a short string keeps its bytes inside the object, so
  // pointers taken earlier would miss the moved text.
  result->error = std::move(error);
  result->view = result->error.view();  // allocates only the fixes' views
  return result.release();
}

}  // namespace zorvi::library

extern "C" {

int zorvi_result_ok(const zorvi_result* result) { return result && result->ok ? 1 : 0; }

// On a null or failed result, length is left unwritten.
const char* zorvi_result_html(const zorvi_result* result, size_t* length) {
  if (!result || !result->ok) return nullptr;
  if (length) *length = result->html.size();
  return result->html.c_str();
}

const char* zorvi_result_message(const zorvi_result* result) {
  return result && !result->ok ? result->error.message.c_str() : nullptr;
}

// Also 0 for a failure without a position, such as a write stopped in zorvi_render.
size_t zorvi_result_line(const zorvi_result* result) {
  return result && !result->ok ? result->view.position.line : 0;
}

size_t zorvi_result_column(const zorvi_result* result) {
  return result && !result->ok ? result->view.position.column : 0;
}

size_t zorvi_result_offset(const zorvi_result* result) {
  return result && !result->ok ? result->view.position.offset : 0;
}

// Points into the result, so it ends with zorvi_result_free.
const zorvi_diagnostic* zorvi_result_diagnostic(const zorvi_result* result) {
  return result && !result->ok ? &result->view : nullptr;
}

int zorvi_result_stop_value(const zorvi_result* result) { return result ? result->stop_value : 0; }

void zorvi_result_free(zorvi_result* result) { delete result; }

size_t zorvi_diagnostics_count(const zorvi_diagnostics* list) {
  return list ? list->views.size() : 0;
}

// With 3 views, index 2 gives the last and 3 gives null.
const zorvi_diagnostic* zorvi_diagnostics_at(const zorvi_diagnostics* list, size_t index) {
  return list && index < list->views.size() ? &list->views[index] : nullptr;
}

int zorvi_diagnostics_truncated(const zorvi_diagnostics* list) {
  return list && list->truncated ? 1 : 0;
}

// Frees the items with the views, ending every pointer from zorvi_diagnostics_at; null does
// nothing.
void zorvi_diagnostics_free(zorvi_diagnostics* list) { delete list; }

const char* zorvi_version(void) { return ZORVI_VERSION_STRING; }

}  // extern "C"

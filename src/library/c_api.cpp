// The C API of zorvi.h. First version: compiles through the core's pipeline; positions, hints,
// safe output and the walk's ranges come with the core's diagnostics.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "html/compile.hpp"
#include "zorvi/zorvi.h"

// Compiles a source into a heap-allocated result that the caller reads through accessors and
// releases with the matching free function. compile_result does the work, directly for
// zorvi_compile and zorvi_check and through zorvi_compile for zorvi_walk and zorvi_render. The ok
// flag decides whether the HTML or the message and diagnostic are handed out. Strings and
// diagnostics returned by the accessors point into their result or list and end with it.
struct zorvi_result {
  bool ok = false;
  std::string html;
  std::string message;
  zorvi_diagnostic diagnostic{};
};

// The message pointer of each item points into messages, so the two vectors must live and change
// together.
struct zorvi_diagnostics {
  std::vector<std::string> messages;
  std::vector<zorvi_diagnostic> items;
  bool truncated = false;
};

namespace {

// Compares whole texts, so rewording either message where it is raised turns its kind into
// ZORVI_ERROR_SYNTAX.
zorvi_error_kind kind_of(const std::string& message) {
  if (message == "The supplied string cannot be empty.") return ZORVI_ERROR_EMPTY_SOURCE;
  if (message == "Statement vector cannot be empty.") return ZORVI_ERROR_NO_STATEMENT;
  return ZORVI_ERROR_SYNTAX;
}

zorvi_result* compile_result(const char* text, std::size_t length) {
  auto* result = new zorvi_result;
  auto compiled = zorvi::compile(std::string(text ? text : "", length));
  if (compiled) {
    result->ok = true;
    result->html = std::move(compiled).value();
    return result;
  }
  result->message = std::move(compiled).error();
  result->diagnostic.kind = kind_of(result->message);
  // Borrows the result's own string, so message must be set first and not changed afterwards
  // without setting this pointer again.
  result->diagnostic.message = result->message.c_str();
  result->diagnostic.position = {1, 1, 0};
  return result;
}

}  // namespace

extern "C" {

zorvi_result* zorvi_compile(const char* text, size_t length, unsigned) {
  try {
    // An exception must not reach a C caller, so it becomes a null result, distinct from a failed
    // one.
    return compile_result(text, length);
  } catch (...) {
    return nullptr;
  }
}

int zorvi_result_ok(const zorvi_result* result) { return result->ok ? 1 : 0; }

const char* zorvi_result_html(const zorvi_result* result, size_t* length) {
  if (!result->ok) return nullptr;
  if (length) *length = result->html.size();
  return result->html.c_str();
}

const char* zorvi_result_message(const zorvi_result* result) {
  return result->ok ? nullptr : result->message.c_str();
}

// After a successful compile the line, column and offset all read 0, since the diagnostic is
// filled only on failure.
size_t zorvi_result_line(const zorvi_result* result) { return result->diagnostic.position.line; }
size_t zorvi_result_column(const zorvi_result* result) {
  return result->diagnostic.position.column;
}
size_t zorvi_result_offset(const zorvi_result* result) {
  return result->diagnostic.position.offset;
}

const zorvi_diagnostic* zorvi_result_diagnostic(const zorvi_result* result) {
  return result->ok ? nullptr : &result->diagnostic;
}

void zorvi_result_free(zorvi_result* result) { delete result; }

zorvi_diagnostics* zorvi_check(const char* text, size_t length, unsigned, size_t) {
  try {
    auto* list = new zorvi_diagnostics;
    zorvi_result* result = compile_result(text, length);
    if (!result->ok) {
      list->messages.push_back(result->message);
      list->items.push_back(result->diagnostic);
      // The copied diagnostic still points into result, which is deleted below, so it is
      // redirected to the list's own copy.
      list->items.back().message = list->messages.back().c_str();
    }
    delete result;
    return list;
  } catch (...) {
    return nullptr;
  }
}

size_t zorvi_diagnostics_count(const zorvi_diagnostics* list) { return list->items.size(); }

const zorvi_diagnostic* zorvi_diagnostics_at(const zorvi_diagnostics* list, size_t index) {
  return index < list->items.size() ? &list->items[index] : nullptr;
}

int zorvi_diagnostics_truncated(const zorvi_diagnostics* list) { return list->truncated ? 1 : 0; }

void zorvi_diagnostics_free(zorvi_diagnostics* list) { delete list; }

int zorvi_walk(const char* text, size_t length, unsigned, const zorvi_walker*, void*,
               zorvi_result** failure) {
  zorvi_result* result = zorvi_compile(text, length, ZORVI_OPT_UNSAFE);
  if (result && result->ok) {
    zorvi_result_free(result);
    return 0;
  }
  // The caller takes over the failed result, or it is freed here; it is null after an exception,
  // which delete accepts.
  if (failure) {
    *failure = result;
  } else {
    zorvi_result_free(result);
  }
  return -1;
}

zorvi_result* zorvi_render(const char* text, size_t length, unsigned options,
                           zorvi_write_callback write, void* userdata) {
  zorvi_result* result = zorvi_compile(text, length, options);
  // Returns before write is called, so the callback sees only complete HTML, in a single call.
  if (!result || !result->ok) return result;
  if (write(result->html.data(), result->html.size(), userdata) != 0) {
    result->ok = false;
    result->message = "Writing the output was stopped.";
    result->diagnostic.kind = ZORVI_ERROR_WRITE;
    result->diagnostic.message = result->message.c_str();
  }
  // The callback has had the HTML, so even a successful result carries an empty text.
  result->html.clear();
  return result;
}

const char* zorvi_version(void) { return ZORVI_VERSION_STRING; }

}  // extern "C"

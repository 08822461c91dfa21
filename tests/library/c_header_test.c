/* The C API used from C99: the header compiles as C, and a compile and a failure behave. */
#include <stdio.h>
#include <string.h>

#include "zorvi/zorvi.h"

static int failures = 0;

static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  const char good[] = "<3 Hello\n";
  const char bad[] = "a _b\n";
  size_t length = 0;
  zorvi_result* result = zorvi_compile(good, sizeof good - 1, ZORVI_OPT_DEFAULT);
  const char* html;
  const zorvi_diagnostic* diagnostic;

  expect(result != NULL && zorvi_result_ok(result), "a good document compiles");
  html = zorvi_result_html(result, &length);
  expect(html != NULL && strcmp(html, "<h1> Hello</h1>") == 0 && length == 15, "its HTML");
  zorvi_result_free(result);

  result = zorvi_compile(bad, sizeof bad - 1, ZORVI_OPT_DEFAULT);
  expect(result != NULL && !zorvi_result_ok(result), "a bad document fails");
  expect(strcmp(zorvi_result_message(result), "Expected an inline element.") == 0, "message");
  expect(zorvi_result_line(result) == 1 && zorvi_result_column(result) == 5, "line and column");
  diagnostic = zorvi_result_diagnostic(result);
  expect(diagnostic->has_opening && diagnostic->opening.offset == 2, "opening");
  expect(diagnostic->hint != NULL, "hint");
  zorvi_result_free(result);

  expect(strcmp(zorvi_version(), ZORVI_VERSION_STRING) == 0, "version");
  return failures == 0 ? 0 : 1;
}

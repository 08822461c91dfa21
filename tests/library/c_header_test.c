/* The C API used from C99: the header compiles as C, and a compile, a failure with its code and
 * fixes, and a stopped render behave. */
#include <stdio.h>
#include <string.h>

#include "zorvi/zorvi.h"

/* Drives the C API in one straight run of main: a document that compiles, one that fails, and a
   render that its callback stops. Each check goes through expect, which reports a false condition
   on standard error and adds to this count, so the checks after it still run. main turns the count
   into the exit status at the end. Each result is freed once, after the last check that reads it. */
static int failures = 0;

/* userdata must point to an int, which counts the calls. Returning nonzero stops the render, and
   main looks for the same 7 in the result. */
static int stop_with_seven(const char* bytes, size_t length, void* userdata) {
  (void)bytes;
  (void)length;
  ++*(int*)userdata;
  return 7;
}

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
  /* sizeof includes the closing NUL, which is not part of the document: 9 bytes are passed. */
  zorvi_result* result = zorvi_compile(good, sizeof good - 1, ZORVI_OPT_DEFAULT);
  const char* html;
  const zorvi_diagnostic* diagnostic;

  expect(result != NULL && zorvi_result_ok(result), "a good document compiles");
  html = zorvi_result_html(result, &length);
  /* The space after the marker stays in the heading: 4 + 6 + 5 = 15 bytes. */
  expect(html != NULL && strcmp(html, "<h1> Hello</h1>") == 0 && length == 15, "its HTML");
  zorvi_result_free(result);

  result = zorvi_compile(bad, sizeof bad - 1, ZORVI_OPT_DEFAULT);
  expect(result != NULL && !zorvi_result_ok(result), "a bad document fails");
  expect(strcmp(zorvi_result_message(result), "Expected an inline element.") == 0, "message");
  /* Column 5 is the line break at offset 4, reached with the bold text still open. */
  expect(zorvi_result_line(result) == 1 && zorvi_result_column(result) == 5, "line and column");
  diagnostic = zorvi_result_diagnostic(result);
  expect(diagnostic->has_opening && diagnostic->opening.offset == 2, "opening");
  expect(diagnostic->hint != NULL, "hint");
  expect(strcmp(diagnostic->code, "unclosed-bold") == 0, "code");
  expect(diagnostic->fix_count == 2, "two fixes");
  expect(diagnostic->fixes[0].preferred && !diagnostic->fixes[1].preferred, "one preferred");
  /* An empty range is an insertion: "a _b" becomes "a _b_". */
  expect(diagnostic->fixes[0].offset == 4 && diagnostic->fixes[0].end_offset == 4 &&
             strcmp(diagnostic->fixes[0].replacement, "_") == 0 &&
             diagnostic->fixes[0].replacement_length == 1,
         "the preferred fix closes the bold text");
  /* The range 2 to 3 covers the marker itself, giving "a &lowbar;b". */
  expect(diagnostic->fixes[1].offset == 2 && diagnostic->fixes[1].end_offset == 3 &&
             strcmp(diagnostic->fixes[1].replacement, "&lowbar;") == 0,
         "the other writes the marker as a reference");
  expect(strlen(diagnostic->fixes[1].description) > 0, "a description");
  zorvi_result_free(result);

  {
    int calls = 0;
    result = zorvi_render(good, sizeof good - 1, ZORVI_OPT_DEFAULT, stop_with_seven, &calls);
    expect(zorvi_result_diagnostic(result)->kind == ZORVI_ERROR_WRITE, "a stopped render");
    /* One call shows that the callback is not called again after it has asked to stop. */
    expect(zorvi_result_stop_value(result) == 7 && calls == 1, "the value it stopped with");
    expect(strcmp(zorvi_result_diagnostic(result)->code, "") == 0, "no code for a write");
    zorvi_result_free(result);
  }
  expect(ZORVI_DEFAULT_MAX_ERRORS == 20, "the default error limit");

  expect(strcmp(zorvi_version(), ZORVI_VERSION_STRING) == 0, "version");
  return failures == 0 ? 0 : 1;
}

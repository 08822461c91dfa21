/* A C program outside the project that uses the Zorvi library as installed or added: compiles a
 * document and checks its exact HTML, then checks the message and position of an error. With the
 * argument "positions" it also checks the line, column and offset. Exit status 0 when all hold. */
#include <stdio.h>
#include <string.h>
#include <zorvi/zorvi.h>

static int failures = 0;

static void check(int holds, const char* what) {
  if (!holds) {
    fprintf(stderr, "consumer: %s does not hold\n", what);
    ++failures;
  }
}

int main(int argc, char** argv) {
  const int check_positions = argc > 1 && strcmp(argv[1], "positions") == 0;
  const char good[] = "_a_";
  const char bad[] = "ok\n_a\nb";
  const char want_html[] = "<p><strong>a</strong></p>";
  size_t length = 0;
  const char* html;
  zorvi_result* result = zorvi_compile(good, sizeof good - 1, ZORVI_OPT_UNSAFE);

  if (result == NULL) {
    fprintf(stderr, "consumer: out of memory\n");
    return 1;
  }
  check(zorvi_result_ok(result), "zorvi_result_ok on \"_a_\"");
  html = zorvi_result_html(result, &length);
  check(html != NULL && strcmp(html, want_html) == 0, "the HTML of \"_a_\"");
  check(length == sizeof want_html - 1, "the HTML's length");
  check(zorvi_result_message(result) == NULL, "no message on success");
  zorvi_result_free(result);

  result = zorvi_compile(bad, sizeof bad - 1, ZORVI_OPT_DEFAULT);
  if (result == NULL) {
    fprintf(stderr, "consumer: out of memory\n");
    return 1;
  }
  check(!zorvi_result_ok(result), "failure of \"ok\\n_a\\nb\"");
  check(zorvi_result_html(result, NULL) == NULL, "no HTML on failure");
  check(zorvi_result_message(result) != NULL &&
            strcmp(zorvi_result_message(result), "Expected an inline element.") == 0,
        "the message");
  if (check_positions) {
    check(zorvi_result_line(result) == 2, "line 2");
    check(zorvi_result_column(result) == 3, "column 3");
    check(zorvi_result_offset(result) == 5, "offset 5");
  }
  zorvi_result_free(result);
  zorvi_result_free(NULL);

  check(strcmp(zorvi_version(), ZORVI_VERSION_STRING) == 0, "zorvi_version");
  return failures == 0 ? 0 : 1;
}

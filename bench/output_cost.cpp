// Compiles one document once with the library's zorvi_compile, in safe output or in the format's
// own (unsafe) output, and writes the HTML to standard output, so that a profiler can count the
// call alone (bench/safe_output.sh runs it under callgrind, counting inside zorvi_compile only).
// Usage: output_cost safe|unsafe DOC.zv
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "zorvi/zorvi.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "safe") != 0 && std::strcmp(argv[1], "unsafe") != 0)) {
    std::fprintf(stderr, "usage: output_cost safe|unsafe DOC.zv\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const unsigned options = std::strcmp(argv[1], "unsafe") == 0 ? ZORVI_OPT_UNSAFE : 0u;
  zorvi_result* result = zorvi_compile(source.data(), source.size(), options);
  const bool ok = result && zorvi_result_ok(result);
  if (ok) {
    std::size_t length = 0;
    const char* html = zorvi_result_html(result, &length);
    std::fwrite(html, 1, length, stdout);
  }
  zorvi_result_free(result);
  return ok ? 0 : 1;
}

// Memory and time of one walk (or compile) of a document nested LEVELS deep, for GNU time:
//   walk_depth walk|compile spans|items LEVELS
// spans is '_*_*...' (bold and italic, each inside the one before, none closed); items is
// LEVELS '~' (list items, each inside the one before). A walk prints the nodes entered and left: LEVELS and the paragraph or list around
// them, each both entered and left.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zorvi/zorvi.h"

struct Counts {
  std::size_t entered = 0;
  std::size_t left = 0;
};

namespace {

int enter(const zorvi_node*, void* userdata) {
  ++static_cast<Counts*>(userdata)->entered;
  return 0;
}

int leave(const zorvi_node*, void* userdata) {
  ++static_cast<Counts*>(userdata)->left;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: walk_depth walk|compile spans|items LEVELS\n");
    return 2;
  }
  const std::size_t levels = std::strtoull(argv[3], nullptr, 10);
  std::string text(levels, '~');
  if (std::strcmp(argv[2], "spans") == 0) {
    for (std::size_t at = 0; at < levels; ++at) text[at] = at % 2 == 0 ? '_' : '*';
  }
  if (std::strcmp(argv[1], "compile") == 0) {
    zorvi_result* result = zorvi_compile(text.data(), text.size(), ZORVI_OPT_UNSAFE);
    std::size_t length = 0;
    const bool ok = result && zorvi_result_ok(result) && zorvi_result_html(result, &length);
    std::printf("html bytes %zu\n", length);
    zorvi_result_free(result);
    return ok ? 0 : 1;
  }
  Counts counts;
  const zorvi_walker walker = {ZORVI_WALKER_ABI_VERSION, enter, leave};
  const int status = zorvi_walk(text.data(), text.size(), 0, &walker, &counts, nullptr);
  std::printf("status %d entered %zu left %zu\n", status, counts.entered, counts.left);
  return status == 0 ? 0 : 1;
}

// Harness "parallel": the parallel render never gives other bytes than zorvi_compile.
//  - on any source, cut after every blank line or every few, on one or several threads, it
//    either declines or gives exactly zorvi_compile's HTML, in both outputs;
//  - it declines every source that zorvi_compile rejects;
//  - the same holds for the document made of the source's lines that compile alone, joined by
//    blank lines, so that sources the render does not decline are reached often.
#include <optional>
#include <string>
#include <string_view>

#include "harness.hpp"
#include "library/parallel_render.hpp"
#include "zorvi/zorvi.hpp"

namespace zorvi::fuzz {
namespace {

using support::fail;
using support::Result;

std::optional<std::string> compiled(std::string_view source, unsigned options) {
  const zorvi::Options chosen{(options & ZORVI_OPT_UNSAFE) != 0};
  const zorvi::Compiled result = zorvi::compile(source, chosen);
  if (!result.ok()) return std::nullopt;
  return std::string(result.html());
}

int collect(const char* bytes, std::size_t length, void* userdata) {
  static_cast<std::string*>(userdata)->append(bytes, length);
  return 0;
}

Result<void> check_source(std::string_view source) {
  for (const unsigned options : {unsigned{ZORVI_OPT_UNSAFE}, unsigned{ZORVI_OPT_DEFAULT}}) {
    const std::optional<std::string> expected = compiled(source, options);
    for (const library::ParallelLayout layout :
         {library::ParallelLayout{1, 1}, library::ParallelLayout{13, 3}}) {
      std::string html;
      const auto outcome = library::render_in_parallel(source, options, collect, &html, layout);
      if (outcome == library::ParallelRender::Stopped) {
        return fail("the render stopped without being asked to");
      }
      if (outcome == library::ParallelRender::Declined) continue;
      if (!expected) return fail("a source that does not compile was rendered");
      if (html != *expected) return fail("the parallel render gave other bytes than compile");
    }
  }
  return {};
}

std::string lines_that_compile(std::string_view source) {
  std::string document;
  while (!source.empty()) {
    const std::size_t end = source.find('\n');
    const std::string_view line = source.substr(0, end);
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    if (compiled(line, ZORVI_OPT_UNSAFE)) {
      document.append(line);
      document.append("\n\n");
    }
  }
  return document;
}

}  // namespace

Result<void> check_input(std::string_view input) {
  if (auto checked = check_source(input); !checked) return checked;
  return check_source(lines_that_compile(input));
}

}  // namespace zorvi::fuzz

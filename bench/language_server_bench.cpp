// Cost of the language server's per-document work as documents grow, to show it stays linear:
// diagnostics, outline, folding, semantic tokens, hover and one incremental edit, each on
// documents of 16 KiB to 4 MiB. Shapes: many short lines; one long line of non-ASCII text and
// spans (the worst case for position conversion); a deep chain of nested headings whose sections
// all end on one long non-ASCII line (the worst case for the outline's shared section ends).
// Usage: language_server_bench [benchmark flags]; the BigO row of each family should read N.
#include <benchmark/benchmark.h>

#include <string>

#include "logic/diagnostics.hpp"
#include "logic/folding.hpp"
#include "logic/hover.hpp"
#include "logic/outline.hpp"
#include "logic/semantic_tokens.hpp"

namespace {

using zorvi::language_server::Document;
using zorvi::language_server::PositionEncoding;

const std::string smile = "\xF0\x9F\x98\x80";

std::string many_lines(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) {
    text += i % 4 == 0 ? "<3<3 Section _bold_ *it*\n" : "~ item <code> >(%[a][t][h])<\n";
  }
  return text;
}

std::string long_line(std::size_t size) {
  std::string text;
  while (text.size() < size) text += smile + " _b_ *i* <c> ";
  return text + "\n";
}

std::string nested_headings(std::size_t size) {
  std::string text;
  for (std::size_t level = 1; text.size() < size / 2; ++level) {
    for (std::size_t i = 0; i < level; ++i) text += "<3";
    text += " h\n";
  }
  return text + long_line(size / 2);
}

template <typename Work>
void measure(benchmark::State& state, std::string (*shape)(std::size_t), Work work) {
  const Document document(shape(static_cast<std::size_t>(state.range(0))), 1);
  for (auto _ : state) work(document);
  state.SetComplexityN(static_cast<std::int64_t>(document.text().size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.text().size()));
}

#define ZORVI_SHAPES(name, call)                                                            \
  void name##_many_lines(benchmark::State& state) { measure(state, many_lines, call); }     \
  void name##_long_line(benchmark::State& state) { measure(state, long_line, call); }       \
  void name##_nested(benchmark::State& state) { measure(state, nested_headings, call); }    \
  BENCHMARK(name##_many_lines)->RangeMultiplier(4)->Range(16 << 10, 4 << 20)->Complexity(); \
  BENCHMARK(name##_long_line)->RangeMultiplier(4)->Range(16 << 10, 4 << 20)->Complexity();  \
  BENCHMARK(name##_nested)->RangeMultiplier(4)->Range(16 << 10, 4 << 20)->Complexity();

constexpr auto utf16 = PositionEncoding::utf16;

ZORVI_SHAPES(diagnostics, [](const Document& d) {
  benchmark::DoNotOptimize(zorvi::language_server::diagnose(d, utf16));
})
ZORVI_SHAPES(outline, [](const Document& d) {
  benchmark::DoNotOptimize(zorvi::language_server::outline(d, utf16));
})
ZORVI_SHAPES(folding, [](const Document& d) {
  benchmark::DoNotOptimize(zorvi::language_server::folding_ranges(d));
})
ZORVI_SHAPES(semantic_tokens, [](const Document& d) {
  benchmark::DoNotOptimize(zorvi::language_server::semantic_tokens(d, utf16));
})
// At the end of the last line: the walk runs to there before it finds nothing.
ZORVI_SHAPES(hover, [](const Document& d) {
  const std::size_t last = d.lines().line_count() - 1;
  benchmark::DoNotOptimize(zorvi::language_server::hover(d, {last, 0}, utf16));
})
// One character typed at the end of the longest line, on a copy of the document.
ZORVI_SHAPES(edit, [](const Document& d) {
  Document copy = d;
  copy.replace_range(
      {{d.lines().line_count() - 2, 1u << 30}, {d.lines().line_count() - 2, 1u << 30}}, "x", utf16);
  benchmark::DoNotOptimize(copy.text().data());
})

}  // namespace

BENCHMARK_MAIN();

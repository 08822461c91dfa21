// Throughput of each path of the byte scanner, in bytes of input a second: walking a document
// from one non-text byte to the next, as the lexer does, and scanning one long run of text.
// Usage: byte_scan_bench [DOC.zv] [benchmark flags]   (default: build/bench-data/doc1.zv)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "markup/byte_scan.hpp"

namespace {

using zorvi::core::ScanPath;

void walk_document(benchmark::State& state, const std::string& document, ScanPath path) {
  std::size_t stops = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < document.size(); ++stops) {
      at = zorvi::core::find_non_text(document, at, path) + 1;
    }
    benchmark::DoNotOptimize(stops);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["bytes_per_stop"] = static_cast<double>(document.size()) *
                                     static_cast<double>(state.iterations()) /
                                     static_cast<double>(stops);
}

void scan_long_run(benchmark::State& state, ScanPath path) {
  const std::string text(1 << 16, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(zorvi::core::find_non_text(text, 0, path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string path = argc > 1 ? argv[1] : "build/bench-data/doc1.zv";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s (bench/documents.sh writes it)\n", path.c_str());
    return 2;
  }
  const std::string document{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const struct {
    const char* name;
    ScanPath path;
  } paths[] = {{"scalar", ScanPath::Scalar}, {"sse2", ScanPath::Sse2}, {"avx2", ScanPath::Avx2}};
  for (const auto& [name, scan_path] : paths) {
    if (!zorvi::core::scan_path_supported(scan_path)) continue;
    benchmark::RegisterBenchmark((std::string("walk_document/") + name).c_str(), walk_document,
                                 document, scan_path);
    benchmark::RegisterBenchmark((std::string("long_run/") + name).c_str(), scan_long_run,
                                 scan_path);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

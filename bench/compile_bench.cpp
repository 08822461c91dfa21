// Throughput of compile on documents given on the command line, in bytes of source a second.
// Usage: compile_bench DOC.zv... [benchmark flags]. A document with a DOC.zv.expected.html
// beside it is first checked byte for byte, so no figure comes from a wrong compiler.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "html/compile.hpp"

namespace {

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void compile_document(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    auto html = zorvi::core::compile(source);
    benchmark::DoNotOptimize(html);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> sources;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    auto source = read_file(path);
    if (!source) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 2;
    }
    if (auto expected = read_file(path + ".expected.html")) {
      auto html = zorvi::core::compile(*source);
      if (!html || html.value() != *expected) {
        std::fprintf(stderr, "%s: the compiled HTML differs from %s.expected.html\n", path.c_str(),
                     path.c_str());
        return 1;
      }
    }
    sources.push_back(std::move(*source));
    names.push_back("compile/" + path.substr(path.find_last_of('/') + 1));
  }
  for (std::size_t i = 0; i < sources.size(); ++i) {
    benchmark::RegisterBenchmark(names[i].c_str(), compile_document, sources[i])
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

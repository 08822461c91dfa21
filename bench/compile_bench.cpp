// Throughput on documents given on the command line, in bytes of source a second: the core's
// compile and the library's zorvi_compile, each for the format's own output and for safe
// output, zorvi_check and zorvi_walk (a walker that counts the nodes it enters, and one that
// also counts those it leaves).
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
#include "zorvi/zorvi.h"

namespace {

// Binary mode keeps the bytes exact, which the comparison with the expected HTML depends on. A
// file that can't be opened gives nullopt rather than an error, and main decides what that means:
// fatal for a document, no check to make for its expected output.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void compile_document(benchmark::State& state, const std::string& source,
                      zorvi::core::Output output) {
  for (auto _ : state) {
    // The result lives only for one iteration, so the time measured includes destroying it as well
    // as compiling.
    auto html = zorvi::core::compile(source, output);
    benchmark::DoNotOptimize(html);
  }
  // The total over all iterations, from which the library derives the rate: 200 iterations of a
  // 1,000-byte source count as 200,000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void library_compile(benchmark::State& state, const std::string& source, unsigned options) {
  for (auto _ : state) {
    zorvi_result* result = zorvi_compile(source.data(), source.size(), options);
    benchmark::DoNotOptimize(result);
    // Freed inside the loop, so releasing the result is part of the measured time and memory does
    // not pile up over the iterations.
    zorvi_result_free(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void library_check(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    zorvi_diagnostics* list = zorvi_check(source.data(), source.size(), 0, 20);
    benchmark::DoNotOptimize(list);
    zorvi_diagnostics_free(list);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

// Serves as the entering and the leaving callback alike. `userdata` must point to a std::size_t,
// which goes up by one per call.
int count_node(const zorvi_node*, void* userdata) {
  ++*static_cast<std::size_t*>(userdata);
  return 0;
}

void library_walk(benchmark::State& state, const std::string& source, bool leaving) {
  // A null last callback leaves only entries counted; with `leaving`, both kinds of call add to
  // the same counter.
  const zorvi_walker walker{ZORVI_WALKER_ABI_VERSION, count_node, leaving ? count_node : nullptr};
  for (auto _ : state) {
    // Starts again at zero for each walk, which reaches it through the `&nodes` argument.
    std::size_t nodes = 0;
    benchmark::DoNotOptimize(zorvi_walk(source.data(), source.size(), 0, &walker, &nodes, nullptr));
    benchmark::DoNotOptimize(nodes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the benchmark flags it recognizes out of argv, so the loop below can treat whatever
  // remains as document paths.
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
    // Without a readable expected file the document is measured unchecked. A failed compile or a
    // difference ends the run with 1, an unreadable document with 2.
    if (auto expected = read_file(path + ".expected.html")) {
      auto html = zorvi::core::compile(*source);
      if (!html || html.value() != *expected) {
        std::fprintf(stderr, "%s: the compiled HTML differs from %s.expected.html\n", path.c_str(),
                     path.c_str());
        return 1;
      }
    }
    sources.push_back(std::move(*source));
    // For "a/b/doc.zv" the last slash is at 3, so the name starts at 4: "doc.zv". Without a slash,
    // npos + 1 wraps to 0 and the whole path is kept.
    names.push_back(path.substr(path.find_last_of('/') + 1));
  }
  // The names outlive the registration, whether or not the library copies them.
  std::vector<std::string> unsafe_names;
  std::vector<std::string> safe_names;
  std::vector<std::string> library_names;
  for (const std::string& name : names) {
    unsafe_names.push_back("compile/" + name);
    safe_names.push_back("compile_safe/" + name);
    // The order here fixes the offsets 0 to 4 by which the registrations below pick their names.
    for (const char* call :
         {"zorvi_compile_unsafe/", "zorvi_compile_safe/", "zorvi_check/", "zorvi_walk/",
          "zorvi_walk_leaving/"}) {
      library_names.push_back(call + name);
    }
  }
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // Each document owns five consecutive names, so the second one's start at index 5. The stride
    // must match the number of prefixes above.
    const std::string* library_name = &library_names[5 * i];
    benchmark::RegisterBenchmark(library_name[0].c_str(), library_compile, sources[i],
                                 ZORVI_OPT_UNSAFE)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(library_name[1].c_str(), library_compile, sources[i], 0u)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(library_name[2].c_str(), library_check, sources[i])
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(library_name[3].c_str(), library_walk, sources[i], false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(library_name[4].c_str(), library_walk, sources[i], true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(unsafe_names[i].c_str(), compile_document, sources[i],
                                 zorvi::core::Output::unsafe)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(safe_names[i].c_str(), compile_document, sources[i],
                                 zorvi::core::Output::safe)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

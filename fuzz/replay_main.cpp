// Replays saved inputs through a harness's check without libFuzzer: every regular file in the
// directories given (dot files excepted), in name order. Exit status 1 if any input fails.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "harness.hpp"

namespace {

namespace fs = std::filesystem;

bool read_bytes(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The replayable files of one directory, sorted so that runs are reproducible.
bool list_inputs(const fs::path& dir, std::vector<fs::path>& inputs) {
  std::error_code error;
  fs::directory_iterator it(dir, error);
  if (error) return false;
  for (const auto& entry : it) {
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR...\n", argv[0]);
    return 2;
  }
  int failures = 0;
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<fs::path> inputs;
    if (!list_inputs(argv[i], inputs)) {
      std::fprintf(stderr, "cannot list %s\n", argv[i]);
      ++failures;
      continue;
    }
    for (const auto& path : inputs) {
      std::string bytes;
      if (!read_bytes(path, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        ++failures;
        continue;
      }
      ++replayed;
      auto checked = zorvi::fuzz::check_input(bytes);
      if (!checked) {
        std::fprintf(stderr, "FAIL %s: %s\n", path.c_str(), checked.error().c_str());
        ++failures;
      }
    }
  }
  std::printf("replayed %d inputs, %d failures\n", replayed, failures);
  return failures == 0 ? 0 : 1;
}

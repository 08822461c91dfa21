// Harness "byte_scan": on every input, the scanner's vector paths find exactly the bytes that the
// scalar path finds, from every start a lexer would use, with the input at every alignment of a
// 32-byte block.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "harness.hpp"
#include "markup/byte_scan.hpp"

namespace zorvi::fuzz {

using core::ScanPath;

support::Result<void> check_input(std::string_view input) {
  using support::fail;
  constexpr std::array kVectorPaths = {ScanPath::Sse2, ScanPath::Avx2};
  std::vector<char> storage(input.size() + 32);
  for (std::size_t alignment = 0; alignment < 32; ++alignment) {
    if (!input.empty()) std::memcpy(storage.data() + alignment, input.data(), input.size());
    const std::string_view bytes(storage.data() + alignment, input.size());
    // Walks the input as the lexer does: from each non-text byte found, on from the next byte.
    std::size_t start = 0;
    while (true) {
      const std::size_t expected = core::find_non_text(bytes, start, ScanPath::Scalar);
      for (const ScanPath path : kVectorPaths) {
        if (!core::scan_path_supported(path)) continue;
        const std::size_t found = core::find_non_text(bytes, start, path);
        if (found != expected) {
          return fail("path " + std::to_string(static_cast<int>(path)) + " found " +
                      std::to_string(found) + " from " + std::to_string(start) + ", scalar " +
                      std::to_string(expected) + " (alignment " + std::to_string(alignment) + ")");
        }
      }
      if (core::find_non_text(bytes, start) != expected) return fail("default path disagrees");
      if (expected >= bytes.size()) break;
      start = expected + 1;
    }
  }
  return {};
}

}  // namespace zorvi::fuzz

// Harness "byte_scan": on every input, the scanner's vector paths find exactly the bytes that the
// scalar path finds, from every start a lexer would use, with the input at every alignment of a
// 32-byte block; their 64-byte masks equal the scalar mask at every offset; the token cursor,
// which lexes with the masks, makes exactly the lexer's tokens; and safe output's search for the
// bytes it escapes finds, in words and in blocks, what the byte-by-byte search finds.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "harness.hpp"
#include "html/escape_scan.hpp"
#include "markup/byte_scan.hpp"
#include "markup/lexer.hpp"
#include "markup/token_cursor.hpp"

namespace zorvi::fuzz {

using core::ScanPath;

namespace {

// Every vector path; those this build or processor cannot run are skipped.
constexpr std::array kVectorPaths = {ScanPath::Sse2, ScanPath::Simd128, ScanPath::Avx2};

support::Result<void> check_masks(std::string_view input) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  const core::NonTextMask scalar = core::non_text_mask_function(ScanPath::Scalar);
  for (std::size_t start = 0; start + 64 <= input.size(); ++start) {
    const std::uint64_t expected = scalar(bytes + start);
    for (const ScanPath path : kVectorPaths) {
      if (!core::scan_path_supported(path)) continue;
      if (core::non_text_mask_function(path)(bytes + start) != expected) {
        return support::fail("mask of path " + std::to_string(static_cast<int>(path)) + " at " +
                             std::to_string(start) + " differs from the scalar mask");
      }
    }
  }
  return {};
}

support::Result<void> check_cursor(std::string_view input) {
  auto list = core::lex(input);
  auto cursor = core::TokenCursor::open(input);
  if (list.ok() != cursor.ok())
    return support::fail("the cursor and the lexer disagree on opening");
  if (!list.ok()) return {};
  core::TokenCursor& c = cursor.value();
  for (std::uint64_t index = 0; index < list.value().size(); ++index) {
    if (c.exhausted() || c.current_type() != list.value().type(index) ||
        c.mark() != list.value().start(index) || c.end() != list.value().start(index + 1)) {
      return support::fail("the cursor's token " + std::to_string(index) +
                           " differs from the lexer's");
    }
    c.advance();
  }
  if (!c.exhausted()) return support::fail("the cursor has tokens past the lexer's last");
  return {};
}

// Walks the input as safe output does: from each byte to escape found, on from the next byte.
support::Result<void> check_escape_scan(std::string_view input) {
  namespace scan = core::escape_scan;
  const bool holds = scan::find_bytewise(input, 0) != input.size();
  const bool may_hold = holds || input.find('#') != std::string_view::npos;
  if (scan::words_may_have_escapable(input) != may_hold) {
    return support::fail("the word test for bytes to escape is wrong");
  }
#if ZORVI_ESCAPE_SCAN_BLOCKS
  if (scan::blocks_may_have_escapable(input) != may_hold) {
    return support::fail("the block test for bytes to escape is wrong");
  }
#endif
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t expected = scan::find_bytewise(input, start);
    bool same = scan::find_in_words(input, start) == expected;
#if ZORVI_ESCAPE_SCAN_BLOCKS
    same = same && scan::find_in_blocks(input, start) == expected;
#endif
    if (!same)
      return support::fail("a byte to escape found at another place, from " +
                           std::to_string(start));
    start = expected + 1;
  }
  return {};
}

}  // namespace

support::Result<void> check_input(std::string_view input) {
  if (auto masks = check_masks(input); !masks) return masks;
  if (auto cursor = check_cursor(input); !cursor) return cursor;
  if (auto escapes = check_escape_scan(input); !escapes) return escapes;
  using support::fail;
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

// The escape scanner's paths against the byte-by-byte search: every length up to a few blocks,
// every escapable byte at every place, each text in an allocation of its exact size so that the
// sanitizer build sees any read past its end.
#include "html/escape_scan.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zorvi::core::escape_scan {
namespace {

constexpr std::string_view kEscapable = "&<>\"'";

// Each path agrees with find_bytewise from each start given (from every start when none is), and
// may_have_escapable says yes exactly when the text holds an escapable byte or a '#'.
void expect_paths_agree(std::string_view text, std::vector<std::size_t> starts = {}) {
  if (starts.empty()) {
    for (std::size_t start = 0; start <= text.size(); ++start) starts.push_back(start);
  }
  for (const std::size_t start : starts) {
    const std::size_t expected = find_bytewise(text, start);
    ASSERT_EQ(find_in_words(text, start), expected) << "from " << start;
#if ZORVI_ESCAPE_SCAN_BLOCKS
    ASSERT_EQ(find_in_blocks(text, start), expected) << "from " << start;
#endif
    ASSERT_EQ(find_escapable(text, start), expected) << "from " << start;
  }
  const bool holds = find_bytewise(text, 0) != text.size();
  const bool may_hold = holds || text.find('#') != std::string_view::npos;
  ASSERT_EQ(words_may_have_escapable(text), may_hold);
#if ZORVI_ESCAPE_SCAN_BLOCKS
  ASSERT_EQ(blocks_may_have_escapable(text), may_hold);
#endif
  ASSERT_EQ(may_have_escapable(text), may_hold);
}

// `bytes` copied into an allocation of exactly its size.
std::unique_ptr<char[]> exact_copy(const std::string& bytes) {
  auto copy = std::make_unique<char[]>(bytes.size() + (bytes.empty() ? 1 : 0));
  bytes.copy(copy.get(), bytes.size());
  return copy;
}

TEST(EscapeScan, EveryByteAtEveryPlace) {
  // Every size that the short, pair and quad tests cover, and a loop of quads with a tail.
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 72; ++size) sizes.push_back(size);
  for (const std::size_t size : {127, 128, 129, 143}) sizes.push_back(size);
  for (const std::size_t size : sizes) {
    for (std::size_t place = 0; place < size; ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(size, 'a');
        text[place] = static_cast<char>(byte);
        const auto copy = exact_copy(text);
        SCOPED_TRACE("size " + std::to_string(size) + ", byte " + std::to_string(byte) + " at " +
                     std::to_string(place));
        expect_paths_agree(std::string_view(copy.get(), size),
                           {0, place / 2, place, place + 1, size});
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(EscapeScan, NeighbouringBytesOfEveryKind) {
  // Bytes next to an escapable one, or equal to it in all but one bit, must not hide it or be
  // taken for it, whatever the lane they fall in.
  std::mt19937 random(7);
  const std::string near = "\"#$%&'()*;<=>?\x22\x26\x27\x3c\x3e\x01\x7f\x80\xa2\xa6\xbc\xfe\xff";
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 100, ' ');
    for (char& c : text) {
      c = (random() % 4 == 0) ? kEscapable[random() % kEscapable.size()]
                              : near[random() % near.size()];
    }
    const auto copy = exact_copy(text);
    expect_paths_agree(std::string_view(copy.get(), text.size()));
    if (HasFatalFailure()) return;
  }
}

TEST(EscapeScan, LongTextsWithOneByteLate) {
  for (const std::size_t size : {1000, 4096, 100000}) {
    std::string text(size, 'x');
    const auto clean = exact_copy(text);
    EXPECT_FALSE(may_have_escapable(std::string_view(clean.get(), size)));
    EXPECT_EQ(find_escapable(std::string_view(clean.get(), size), 0), size);
    text[size - 1] = '\'';
    const auto late = exact_copy(text);
    EXPECT_TRUE(may_have_escapable(std::string_view(late.get(), size)));
    EXPECT_EQ(find_escapable(std::string_view(late.get(), size), 3), size - 1);
  }
}

}  // namespace
}  // namespace zorvi::core::escape_scan

// Unit tests of the byte scanner: every path against the lexer's text-character predicate, on a
// table of inputs and on random buffers at every alignment, start and length up to 64 bytes.
#include "markup/byte_scan.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "markup/lexer.hpp"

namespace zorvi::core {
namespace {

using namespace std::string_literals;

// The answer of the lexer's own predicate, one byte at a time.
std::size_t reference_scan(std::string_view bytes, std::size_t start) {
  std::size_t index = start;
  while (index < bytes.size() && is_text_char(static_cast<unsigned char>(bytes[index]))) ++index;
  return index < bytes.size() ? index : bytes.size();
}

class ByteScanTest : public testing::TestWithParam<ScanPath> {
 protected:
  void SetUp() override {
    if (!scan_path_supported(GetParam())) GTEST_SKIP() << "not supported on this processor";
  }
};

struct ScanCase {
  std::string bytes;
  std::size_t start;
  std::size_t expected;
};

TEST_P(ByteScanTest, FindsTheFirstNonTextByte) {
  const std::string long_text(100, 'a');
  const std::vector<ScanCase> cases = {
      {"", 0, 0},
      {"abc", 0, 3},
      {"abc", 3, 3},
      {"abc", 7, 3},  // a start past the end gives the end
      {"ab_cd", 0, 2},
      {"ab_cd", 2, 2},
      {"ab_cd", 3, 5},
      {"~3&'\"/ \t\x01\x7f", 0, 10},             // '~', '3' and the other ASCII bytes are text
      {"caf\xc3\xa9 \xf0\x9f\x99\x82<", 0, 10},  // every byte of a multi-byte character is text
      {"\x80\xff\xfe\xa0\xdf", 0, 5},
      {"a\0b"s, 0, 3},
      {long_text + "\n", 0, 100},
      {long_text + "\r", 17, 100},
      {long_text.substr(0, 31) + "]", 0, 31},
      {long_text.substr(0, 32) + "]", 0, 32},
      {long_text.substr(0, 33) + "]", 0, 33},
      {long_text, 50, 100},
  };
  for (const ScanCase& c : cases) {
    EXPECT_EQ(find_non_text(c.bytes, c.start, GetParam()), c.expected)
        << "\"" << c.bytes << "\" from " << c.start;
  }
}

TEST_P(ByteScanTest, StopsAtEachOfTheThirteenBytesOnly) {
  for (int byte = 0; byte < 256; ++byte) {
    // The byte stands at every place of a 40-byte text, so each lane of a block sees it.
    for (std::size_t at = 0; at < 40; ++at) {
      std::string bytes(40, 'x');
      bytes[at] = static_cast<char>(byte);
      const std::size_t expected = is_text_char(static_cast<char32_t>(byte)) ? 40 : at;
      ASSERT_EQ(find_non_text(bytes, 0, GetParam()), expected) << "byte " << byte << " at " << at;
    }
  }
}

TEST_P(ByteScanTest, AgreesWithThePredicateOnRandomBuffers) {
  // Mostly text with a non-text byte now and then, so runs of every length occur.
  std::mt19937 random(12345);
  const std::string_view non_text = "\n\r#$%()*<>[]_";
  std::vector<char> storage(64 + 32 + 64);
  for (int round = 0; round < 40; ++round) {
    for (char& byte : storage) {
      const auto pick = random() % 32;
      byte = pick == 0 ? non_text[random() % non_text.size()] : static_cast<char>(random() % 256);
    }
    for (std::size_t alignment = 0; alignment < 32; ++alignment) {
      for (std::size_t length = 0; length <= 64; ++length) {
        const std::string_view bytes(storage.data() + alignment, length);
        for (std::size_t start = 0; start <= length; ++start) {
          ASSERT_EQ(find_non_text(bytes, start, GetParam()), reference_scan(bytes, start))
              << "alignment " << alignment << ", length " << length << ", start " << start;
        }
      }
    }
  }
}

TEST_P(ByteScanTest, MasksMarkExactlyTheNonTextBytesOfABlock) {
  const NonTextMask mask_of = non_text_mask_function(GetParam());
  // Every byte value in every lane, then random blocks at every alignment.
  for (int byte = 0; byte < 256; ++byte) {
    for (unsigned at = 0; at < 64; ++at) {
      unsigned char block[64];
      std::memset(block, 'x', sizeof block);
      block[at] = static_cast<unsigned char>(byte);
      const std::uint64_t expected =
          is_text_char(static_cast<char32_t>(byte)) ? 0 : std::uint64_t{1} << at;
      ASSERT_EQ(mask_of(block), expected) << "byte " << byte << " at " << at;
    }
  }
  std::mt19937 random(54321);
  const std::string_view non_text = "\n\r#$%()*<>[]_";
  std::vector<unsigned char> storage(64 + 32);
  for (int round = 0; round < 200; ++round) {
    for (unsigned char& byte : storage) {
      const auto pick = random() % 8;
      byte = static_cast<unsigned char>(pick == 0 ? non_text[random() % non_text.size()]
                                                  : random() % 256);
    }
    for (std::size_t alignment = 0; alignment < 32; ++alignment) {
      std::uint64_t expected = 0;
      for (unsigned at = 0; at < 64; ++at) {
        if (!is_text_char(storage[alignment + at])) expected |= std::uint64_t{1} << at;
      }
      ASSERT_EQ(mask_of(storage.data() + alignment), expected) << "alignment " << alignment;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ByteScanTest,
                         testing::Values(ScanPath::Scalar, ScanPath::Sse2, ScanPath::Simd128,
                                         ScanPath::Avx2),
                         [](const testing::TestParamInfo<ScanPath>& info) {
                           switch (info.param) {
                             case ScanPath::Scalar:
                               return "Scalar";
                             case ScanPath::Sse2:
                               return "Sse2";
                             case ScanPath::Simd128:
                               return "Simd128";
                             default:
                               return "Avx2";
                           }
                         });

TEST(ByteScan, TheDefaultPathIsTheBestSupportedOne) {
  const ScanPath best = best_scan_path();
  EXPECT_TRUE(scan_path_supported(best));
  if (scan_path_supported(ScanPath::Avx2)) {
    EXPECT_EQ(best, ScanPath::Avx2);
  } else if (scan_path_supported(ScanPath::Simd128)) {
    EXPECT_EQ(best, ScanPath::Simd128);
  }
  const std::string bytes = std::string(70, 'a') + "*";
  EXPECT_EQ(find_non_text(bytes, 3), 70u);
}

}  // namespace
}  // namespace zorvi::core

// Runs a harness's check over sources generated from a fixed seed: pieces of every token kind,
// line ends of all three forms, characters of every UTF-8 length, NUL bytes and bytes that are
// not UTF-8, in random order and number. Exit status 1 at the first source that breaks a
// property, which is printed with its bytes escaped.
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "harness.hpp"

namespace {

constexpr std::string_view kPieces[] = {
    "_",
    "*",
    "~",
    "<",
    ">",
    "<3",
    "%",
    "$",
    "[",
    "]",
    "(",
    ")",
    "#",
    "# note",
    "\n",
    "\r",
    "\r\n",
    "text",
    " ",
    "3",
    "\t",
    "\xc3\xa9",
    "\xe2\x82\xac",
    "\xf0\x9f\x98\x80",
    std::string_view("\0", 1),
    "\xff",
    "\xc0\xaf",
    "\xed\xa0\x80",
    "\xe2\x82",
    ">(%[a][b][c])<",
    ">($[a][b])<",
    "<code>",
    "javascript:",
    "\"",
    "'",
    "&",
};

std::string escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    }
  }
  return out;
}

}  // namespace

int main() {
  constexpr int kSources = 20000;
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  // Most sources keep to valid UTF-8 so that the properties of good text are reached often.
  std::bernoulli_distribution valid_only(0.8);
  for (int i = 0; i < kSources; ++i) {
    std::string source;
    const bool valid = valid_only(random);
    for (int n = length(random); n > 0; --n) {
      std::string_view next = kPieces[piece(random)];
      while (valid && (next == "\xff" || next == "\xc0\xaf" || next == "\xed\xa0\x80" ||
                       next == "\xe2\x82")) {
        next = kPieces[piece(random)];
      }
      source += next;
    }
    auto checked = zorvi::fuzz::check_input(source);
    if (!checked) {
      std::fprintf(stderr, "FAIL \"%s\": %s\n", escaped(source).c_str(), checked.error().c_str());
      return 1;
    }
  }
  std::printf("checked %d generated sources\n", kSources);
  return 0;
}

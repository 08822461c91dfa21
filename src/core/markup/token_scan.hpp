// How one token is scanned from a given byte: the tables and the step that both the token list
// and the token cursor use, so that the two always agree on every token.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "markup/grammar.hpp"

namespace zorvi::core {

// What a token source gives the parsers of its current token: its kind and, for a text or
// comment, its text, which views the source (or a token list's storage) and lives as long.
struct TokenView {
  TokenType token_type = TokenType::NewLine;
  std::optional<std::string_view> text;

  friend bool operator==(const TokenView&, const TokenView&) = default;
};

}  // namespace zorvi::core

namespace zorvi::core::scan {

// How a token that starts with a given byte is scanned. Values below token_type_count are the
// TokenType of a one-character marker.
enum : std::uint8_t {
  kStartsText = token_type_count,
  kStartsAngle,
  kStartsComment,
  kStartsLineFeed,
  kStartsCarriageReturn,
};

struct ByteTables {
  std::array<std::uint8_t, 256> start{};
  std::array<bool, 256> in_text{};
};

constexpr ByteTables make_tables() {
  ByteTables tables;
  for (int byte = 0; byte < 256; ++byte) {
    tables.start[byte] = kStartsText;
    tables.in_text[byte] = !grammar::is_non_text(static_cast<unsigned char>(byte));
  }
  for (const grammar::Marker& marker : grammar::kOneByteMarkers) {
    tables.start[static_cast<unsigned char>(marker.byte)] = static_cast<std::uint8_t>(marker.type);
  }
  tables.start[static_cast<unsigned char>(grammar::kOpenAngle)] = kStartsAngle;
  tables.start[static_cast<unsigned char>(grammar::kComment)] = kStartsComment;
  tables.start[static_cast<unsigned char>(grammar::kLineFeed)] = kStartsLineFeed;
  tables.start[static_cast<unsigned char>(grammar::kCarriageReturn)] = kStartsCarriageReturn;
  return tables;
}

inline constexpr ByteTables kTables = make_tables();

struct Scanned {
  TokenType type;
  std::size_t end;  // where the next token begins
};

// Finds the end of a text run one table look-up a byte. A run that starts before the last byte
// that is not a text character stops at that byte at the latest, so only a run after it, the
// last token of the source, must watch the end.
class TableRunEnd {
 public:
  TableRunEnd(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {
    std::size_t last_stop = size;
    while (last_stop > 0 && kTables.in_text[bytes[last_stop - 1]]) --last_stop;
    unbounded_ = last_stop == 0 ? 0 : last_stop - 1;
  }
  // The end of the run whose second byte is at `index`.
  std::size_t operator()(std::size_t index) const {
    if (index <= unbounded_) {
      while (kTables.in_text[bytes_[index]]) ++index;
    } else {
      while (index < size_ && kTables.in_text[bytes_[index]]) ++index;
    }
    return index;
  }

 private:
  const unsigned char* bytes_;
  std::size_t size_;
  std::size_t unbounded_ = 0;
};

// The token that begins at `index`, which is below `size`; `run_end` gives the end of a text
// run from its second byte.
template <typename RunEnd>
[[gnu::always_inline]] inline Scanned scan_token(const unsigned char* bytes, std::size_t size,
                                                 std::size_t index, const RunEnd& run_end) {
  const std::uint8_t how = kTables.start[bytes[index]];
  if (how < token_type_count) return {static_cast<TokenType>(how), index + 1};
  switch (how) {
    case kStartsText:
      return {TokenType::UserString, run_end(index + 1)};
    case kStartsAngle:
      if (index + 1 < size && bytes[index + 1] == grammar::kHeadingSecond) {
        return {TokenType::HeadingMarker, index + grammar::kHeadingMarkerLength};
      }
      return {TokenType::OpenAngle, index + 1};
    case kStartsComment: {
      // A comment runs to the next line feed or the end; a carriage return does not end it.
      const void* line_feed = std::memchr(bytes + index, grammar::kLineFeed, size - index);
      return {TokenType::UserComment,
              line_feed
                  ? static_cast<std::size_t>(static_cast<const unsigned char*>(line_feed) - bytes)
                  : size};
    }
    case kStartsLineFeed:
      return {TokenType::NewLine, index + 1};
    default:
      return {TokenType::NewLine,
              index + ((index + 1 < size && bytes[index + 1] == grammar::kLineFeed) ? 2 : 1)};
  }
}

}  // namespace zorvi::core::scan

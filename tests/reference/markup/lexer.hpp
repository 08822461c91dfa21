// Tokens of Zorvi source text and the lexer that makes them in one left-to-right pass.
// The lexer never reports anything but an empty source; every character belongs to some token.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markup/grammar.hpp"
#include "support/result.hpp"

namespace zorvi::core {

using support::Result;

// One token with its position: lines and columns count characters from 0.
struct Token {
  TokenType token_type = TokenType::NewLine;
  std::optional<std::string> text;  // UserString and UserComment only
  std::uint64_t start_line = 0;
  std::uint64_t start_column = 0;
  std::uint64_t end_line = 0;
  std::uint64_t end_column = 0;

  friend bool operator==(const Token&, const Token&) = default;
};

// False for line feed, carriage return and # $ % ( ) * < > [ ] _; true for every other character.
bool is_text_char(char32_t character);

// An allocator whose resize leaves new numbers uninitialised: the lexer sizes its arrays for
// the worst case and overwrites every entry it keeps, so zeroing them first is wasted work.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

template <typename T>
using NumberArray = std::vector<T, UninitialisedAllocator<T>>;

// The compact token list the parsers read: one kind byte and one start offset per token, into a
// text that the tokens tile end to end, so a token's characters run up to the next token's start.
// A lexed list views the source it was made from, which must outlive it; appending copies that
// text into storage the list owns. It costs nine bytes a token, where a Token costs eighty.
class TokenList {
 public:
  // A kind byte holds the TokenType in its low bits and kHasText for a token with text.
  static constexpr std::uint8_t kTypeBits = 0x0F;
  static constexpr std::uint8_t kHasText = 0x80;

  std::uint64_t size() const { return kinds_.size(); }
  bool empty() const { return kinds_.empty(); }
  TokenType type(std::uint64_t index) const {
    return static_cast<TokenType>(kinds_[index] & kTypeBits);
  }
  bool has_text(std::uint64_t index) const { return (kinds_[index] & kHasText) != 0; }
  // The token's text; empty for a token without text.
  std::string_view text(std::uint64_t index) const {
    if (!has_text(index)) return {};
    return characters_.substr(starts_[index], byte_length(index));
  }
  // Where the token begins in the text; index size() gives the end of the text.
  std::uint64_t start(std::uint64_t index) const { return starts_[index]; }
  // How many bytes of the text the token covers, text or not (a lexed "\r\n" covers two).
  std::uint64_t byte_length(std::uint64_t index) const {
    return starts_[index + 1] - starts_[index];
  }

  void append(TokenType type, std::optional<std::string_view> text);  // copies the text

 private:
  friend Result<TokenList> lex(std::string_view source);

  std::string_view characters_;
  // Holds the text once tokens are appended; on the heap, so moving the list keeps the view.
  std::unique_ptr<std::string> owned_;
  NumberArray<std::uint8_t> kinds_;    // the TokenType, with kHasText set for a token with text
  NumberArray<std::uint64_t> starts_;  // starts_[i] is where token i begins; one entry more
};

// Splits the source into tokens. The list views the source (no copy), which must outlive it.
// Fails with "The supplied string cannot be empty." for an empty source.
Result<TokenList> lex(std::string_view source);

// The tokens of the source with their texts and positions.
Result<std::vector<Token>> tokenize(std::string_view source);

}  // namespace zorvi::core

// TokenCursor: the tokens of a source made one at a time as the parsers read it. Nothing is
// kept per token, so reading a source needs memory for its nesting only, never for its length.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "markup/byte_scan.hpp"
#include "markup/grammar.hpp"
#include "markup/token_scan.hpp"
#include "support/result.hpp"

namespace zorvi::core {

using support::Result;

// Reads like the reference TokenStream (the parsers take either), and also knows where the current
// token and the one before it lie in the source, which is all that diagnostics and source ranges
// need. The source is classified 64 bytes at a time into a mask of the bytes that end a text run
// (byte_scan.hpp), so a run ends at the next set bit: prose costs a few instructions a block,
// not a table look-up a byte.
class TokenCursor {
 public:
  // The cursor views the source, which must outlive it. Fails with the lexer's message for an
  // empty source.
  static Result<TokenCursor> open(std::string_view source) {
    if (source.empty()) return support::fail(grammar::kEmptySource);
    return TokenCursor(source);
  }

  bool exhausted() const { return start_ >= size_; }
  // The current token; both require a cursor that is not exhausted.
  TokenType current_type() const { return type_; }
  TokenView current() const {
    TokenView token{type_, std::nullopt};
    if (type_ == TokenType::UserString || type_ == TokenType::UserComment) token.text = text();
    return token;
  }
  // The current token's characters, whatever its kind.
  std::string_view text() const {
    return {reinterpret_cast<const char*>(bytes_) + start_, end_ - start_};
  }
  [[gnu::always_inline]] void advance() {
    previous_start_ = start_;
    previous_type_ = type_;
    start_ = end_;
    if (start_ < size_) scan(start_);
  }
  // The type of the token `offset` places on (0 is the current one), or nothing past the end.
  std::optional<TokenType> peek_type(std::uint64_t offset) const {
    if (exhausted()) return std::nullopt;
    scan::Scanned token{type_, end_};
    for (; offset > 0; --offset) {
      if (token.end >= size_) return std::nullopt;
      token = scan::scan_token(bytes_, size_, token.end, blocks_);
    }
    return token.type;
  }

  // Matches a fixed sequence of tokens from the current one on, in the bytes themselves: 'T' in
  // `pattern` stands for a UserString, every other character for the one-byte marker token it
  // is ('<' for an OpenAngle, so not followed by '3'). On a match the UserStrings' texts are in
  // `fields`, the cursor stands after the sequence and the answer is true; otherwise nothing
  // moves, and the parser reads the tokens one by one to say what is wrong.
  // The pattern is a literal, so that the loop unrolls into straight comparisons.
  template <std::size_t N, std::size_t Fields>
  [[gnu::always_inline]] bool match_sequence(
      const char (&pattern)[N], std::array<std::optional<std::string_view>, Fields>& fields) {
    std::size_t at = start_;
    std::size_t last = start_;
    std::size_t field = 0;
#pragma GCC unroll 16
    for (std::size_t step = 0; step + 1 < N; ++step) {
      const char expected = pattern[step];
      if (at >= size_) return false;
      last = at;
      if (expected == 'T') {
        if (scan::kTables.start[bytes_[at]] != scan::kStartsText || field == Fields) return false;
        const std::size_t run_end = blocks_(at + 1);
        fields[field++] =
            std::string_view(reinterpret_cast<const char*>(bytes_) + at, run_end - at);
        at = run_end;
        continue;
      }
      if (bytes_[at] != static_cast<unsigned char>(expected)) return false;
      if (expected == '<' && at + 1 < size_ && bytes_[at + 1] == '3') return false;
      ++at;
    }
    previous_start_ = last;
    previous_type_ = scan_token(last).type;
    start_ = at;
    if (start_ < size_) scan(start_);
    return true;
  }

  // Where the current token begins, in bytes; the source's size once exhausted.
  std::uint64_t mark() const { return start_; }
  // Where the current token ends; the source's size once exhausted.
  std::uint64_t end() const { return exhausted() ? size_ : end_; }
  std::uint64_t size() const { return size_; }
  // The token read last: its start and type. Only after at least one advance.
  std::uint64_t previous_start() const { return previous_start_; }
  TokenType previous_type() const { return previous_type_; }

 private:
  // The masks of the source's 64-byte blocks, one block at a time. Look-ahead may move it on
  // and the cursor back again, so a block before the current one is classified anew.
  class Blocks {
   public:
    Blocks(const unsigned char* bytes, std::size_t size)
        : bytes_(bytes), size_(size), classify_(best_non_text_mask()) {
      load(0);
    }
    // The end of the text run whose second byte is at `index`.
    [[gnu::always_inline]] std::size_t operator()(std::size_t index) const {
      for (;;) {
        std::size_t offset = index - base_;  // wraps for a block before this one
        if (offset >= 64) {
          if (index >= size_) return size_;
          load(index & ~std::size_t{63});
          offset = index - base_;
        }
        if (const std::uint64_t rest = mask_ >> offset) {
          return index + static_cast<std::size_t>(std::countr_zero(rest));
        }
        index = base_ + 64;
      }
    }

   private:
    // The last block is classified from a copy padded with line feeds, which end the final run
    // at the end of the source and read nothing past it.
    void load(std::size_t base) const {
      base_ = base;
      if (size_ - base >= 64) {
        mask_ = classify_(bytes_ + base);
        return;
      }
      load_tail(base);
    }
    [[gnu::noinline]] void load_tail(std::size_t base) const {
      unsigned char tail[64];
      std::memset(tail, '\n', sizeof tail);
      std::memcpy(tail, bytes_ + base, size_ - base);
      mask_ = classify_(tail);
    }

    const unsigned char* bytes_;
    std::size_t size_;
    NonTextMask classify_;
    mutable std::size_t base_ = 0;
    mutable std::uint64_t mask_ = 0;
  };

  explicit TokenCursor(std::string_view source)
      : bytes_(reinterpret_cast<const unsigned char*>(source.data())),
        size_(source.size()),
        blocks_(bytes_, size_) {
    scan(0);
  }
  [[gnu::always_inline]] scan::Scanned scan_token(std::size_t at) const {
    return scan::scan_token(bytes_, size_, at, blocks_);
  }
  [[gnu::always_inline]] void scan(std::size_t at) {
    const scan::Scanned token = scan_token(at);
    type_ = token.type;
    end_ = token.end;
  }

  const unsigned char* bytes_;
  std::size_t size_;
  Blocks blocks_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  TokenType type_ = TokenType::NewLine;
  std::size_t previous_start_ = 0;
  TokenType previous_type_ = TokenType::NewLine;
};

}  // namespace zorvi::core

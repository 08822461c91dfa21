// TokenCursor: the tokens of a source made one at a time as the parsers read them. Nothing is
// kept per token, so reading a source needs memory for its nesting only, never for its length.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "markup/lexer.hpp"
#include "markup/token_scan.hpp"
#include "markup/token_stream.hpp"

namespace zorvi::core {

// Reads like a TokenStream (both parsers take either), and also knows where the current token
// and the one before it lie in the source, which is all that diagnostics and source ranges need.
class TokenCursor {
 public:
  // The cursor views the source, which must outlive it. Fails with the lexer's message for an
  // empty source.
  static Result<TokenCursor> open(std::string_view source) {
    if (source.empty()) return support::fail("The supplied string cannot be empty.");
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
  void advance() {
    previous_start_ = start_;
    previous_type_ = type_;
    start_ = end_;
    if (start_ < size_) scan(start_);
  }
  // The type of the token `offset` places on (0 is the current one), or nothing past the end.
  std::optional<TokenType> peek_type(std::uint64_t offset) const {
    if (exhausted()) return std::nullopt;
    std::size_t at = start_;
    scan::Scanned token{type_, end_};
    for (; offset > 0; --offset) {
      at = token.end;
      if (at >= size_) return std::nullopt;
      token = scan::scan_token(bytes_, size_, at, unbounded_);
    }
    return token.type;
  }

  // Where the current token begins, in bytes; the source's size once exhausted.
  std::uint64_t mark() const { return start_ < size_ ? start_ : size_; }
  // Where the current token ends; the source's size once exhausted.
  std::uint64_t end() const { return exhausted() ? size_ : end_; }
  std::uint64_t size() const { return size_; }
  // The token read last: its start and type. Only after at least one advance.
  std::uint64_t previous_start() const { return previous_start_; }
  TokenType previous_type() const { return previous_type_; }

 private:
  explicit TokenCursor(std::string_view source)
      : bytes_(reinterpret_cast<const unsigned char*>(source.data())),
        size_(source.size()),
        unbounded_(scan::unbounded_before(bytes_, size_)) {
    scan(0);
  }
  void scan(std::size_t at) {
    const scan::Scanned token = scan::scan_token(bytes_, size_, at, unbounded_);
    type_ = token.type;
    end_ = token.end;
  }

  const unsigned char* bytes_;
  std::size_t size_;
  std::size_t unbounded_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  TokenType type_ = TokenType::NewLine;
  std::size_t previous_start_ = 0;
  TokenType previous_type_ = TokenType::NewLine;
};

}  // namespace zorvi::core

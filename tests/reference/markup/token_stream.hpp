// TokenStream: the lexed tokens of one source and the read position that the parsers move
// forward. The reference for the token cursor, which production reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "markup/lexer.hpp"
#include "markup/token_scan.hpp"

namespace zorvi::core {

class TokenStream {
 public:
  // Fails with "Token stream cannot be empty." for an empty list.
  static Result<TokenStream> create(TokenList tokens);
  static Result<TokenStream> create(const std::vector<Token>& tokens);

  // The token at position + offset, or "Unexpected end of token stream.". Never moves.
  Result<TokenView> peek(std::uint64_t offset) const;
  // Consumes the current token if it has the type; otherwise "Unexpected end of token stream."
  // at the end or "Expected a token of type \"{}\"!" naming the type, without moving.
  Result<TokenView> expect(TokenType type);

  std::uint64_t position() const { return position_; }
  std::uint64_t size() const { return tokens_.size(); }
  bool exhausted() const { return position_ >= tokens_.size(); }
  // The parsers' direct reads; both require a stream that is not exhausted.
  TokenType current_type() const { return tokens_.type(position_); }
  TokenView current() const { return view(position_); }
  void advance() { ++position_; }
  // The type of the token at position + offset, or nothing past the end.
  std::optional<TokenType> peek_type(std::uint64_t offset) const {
    if (offset >= tokens_.size() - position_) return std::nullopt;
    return tokens_.type(position_ + offset);
  }
  // Where the current token begins in the stream's text; its end once exhausted.
  std::uint64_t mark() const { return tokens_.start(position_); }

 private:
  explicit TokenStream(TokenList tokens) : tokens_(std::move(tokens)) {}
  TokenView view(std::uint64_t index) const {
    TokenView token{tokens_.type(index), std::nullopt};
    if (tokens_.has_text(index)) token.text = tokens_.text(index);
    return token;
  }

  TokenList tokens_;
  std::uint64_t position_ = 0;
};

// Opens a source for parsing: lexes it and gives the stream that both parsers read. The stream
// views the source, which must outlive it. Fails with the lexer's message for an empty source.
Result<TokenStream> open_document(std::string_view source);

}  // namespace zorvi::core

// The token stream: construction, peek and expect over a compact token list.
#include "markup/token_stream.hpp"

#include <string>

namespace zorvi::core {

Result<TokenStream> TokenStream::create(TokenList tokens) {
  if (tokens.empty()) return support::fail(grammar::kEmptyTokenStream);
  return TokenStream(std::move(tokens));
}

Result<TokenStream> TokenStream::create(const std::vector<Token>& tokens) {
  if (tokens.empty()) return support::fail(grammar::kEmptyTokenStream);
  TokenList list;
  for (const Token& token : tokens) {
    list.append(token.token_type,
                token.text ? std::optional<std::string_view>(*token.text) : std::nullopt);
  }
  return TokenStream(std::move(list));
}

Result<TokenStream> open_document(std::string_view source) {
  auto tokens = lex(source);
  if (!tokens) return std::move(tokens).take_error();
  return TokenStream::create(std::move(tokens).value());
}

Result<TokenView> TokenStream::peek(std::uint64_t offset) const {
  // Written as a difference so that no offset can overflow the sum.
  if (offset >= tokens_.size() - position_) {
    return support::fail(grammar::kEndOfStream);
  }
  return view(position_ + offset);
}

Result<TokenView> TokenStream::expect(TokenType type) {
  if (exhausted()) return support::fail(grammar::kEndOfStream);
  if (tokens_.type(position_) != type) {
    return support::fail(grammar::expected_token_message(type));
  }
  return view(position_++);
}

}  // namespace zorvi::core

// Argument lexer. "-" is a one-byte character, so the first two characters can be tested by
// byte; the letters after a single dash are split by decoded character.
#include "modules/lexer.hpp"

#include <string_view>

#include "utf8.hpp"

namespace arglib {

namespace {

void lex_one(std::string_view text, std::vector<ArgToken>& tokens) {
  if (text.empty() || text.front() != '-') {
    tokens.push_back({std::string(text), ArgTokenKind::Data});
    return;
  }
  if (text.size() >= 2 && text[1] == '-') {
    tokens.push_back({std::string(text.substr(2)), ArgTokenKind::Long});
    return;
  }
  for (std::size_t offset = 1; offset < text.size();) {
    const std::size_t size = utf8::character_size(text, offset);
    tokens.push_back({std::string(text.substr(offset, size)), ArgTokenKind::Letter});
    offset += size;
  }
}

}  // namespace

std::vector<ArgToken> lex_arguments(const std::vector<std::string>& arguments) {
  std::vector<ArgToken> tokens;
  tokens.reserve(arguments.size());
  for (const std::string& text : arguments) lex_one(text, tokens);
  return tokens;
}

}  // namespace arglib

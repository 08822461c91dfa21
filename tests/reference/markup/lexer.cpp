// The lexer: one pass over the bytes of the source with at most one byte of look-ahead.
// Every marker is ASCII and no ASCII byte occurs inside a multi-byte UTF-8 character, so
// scanning bytes gives the same tokens as scanning characters; columns count characters.
#include "markup/lexer.hpp"

#include "markup/token_scan.hpp"

namespace zorvi::core {
namespace {

using scan::kTables;

// Characters in UTF-8 bytes: every byte that is not a continuation byte starts one.
std::uint64_t count_characters(std::string_view bytes) {
  std::uint64_t count = 0;
  for (const char byte : bytes) {
    count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }
  return count;
}

}  // namespace

bool is_text_char(char32_t character) { return character >= 128 || kTables.in_text[character]; }

void TokenList::append(TokenType type, std::optional<std::string_view> text) {
  if (!owned_) owned_ = std::make_unique<std::string>(characters_);
  if (starts_.empty()) starts_.push_back(0);
  if (text) owned_->append(*text);
  characters_ = *owned_;
  kinds_.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(type) |
                                             (text ? TokenList::kHasText : 0)));
  starts_.push_back(owned_->size());
}

Result<TokenList> lex(std::string_view source) {
  if (source.empty()) return support::fail(grammar::kEmptySource);
  const std::size_t size = source.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  const scan::TableRunEnd run_end(bytes, size);

  // The kinds and starts are written through local pointers: stores through a vector's own
  // members would make the compiler reload them after every byte-sized store.
  NumberArray<std::uint8_t> kinds;
  NumberArray<std::uint64_t> starts;
  std::size_t capacity = size / 8 + 16;  // prose averages more than eight bytes a token
  kinds.resize(capacity);
  starts.resize(capacity + 1);
  std::uint8_t* kind_out = kinds.data();
  std::uint64_t* start_out = starts.data();
  std::size_t count = 0;

  std::size_t index = 0;
  while (index < size) {
    if (count == capacity) {
      capacity *= 2;
      kinds.resize(capacity);
      starts.resize(capacity + 1);
      kind_out = kinds.data();
      start_out = starts.data();
    }
    start_out[count] = index;
    const scan::Scanned token = scan::scan_token(bytes, size, index, run_end);
    const bool with_text =
        token.type == TokenType::UserString || token.type == TokenType::UserComment;
    kind_out[count++] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(token.type) |
                                                  (with_text ? TokenList::kHasText : 0));
    index = token.end;
  }
  kinds.resize(count);
  starts.resize(count + 1);
  starts[count] = size;

  TokenList list;
  list.characters_ = source;
  list.kinds_ = std::move(kinds);
  list.starts_ = std::move(starts);
  return list;
}

Result<std::vector<Token>> tokenize(std::string_view source) {
  auto lexed = lex(source);
  if (!lexed) return std::move(lexed).take_error();
  const TokenList& list = lexed.value();

  std::vector<Token> tokens;
  tokens.reserve(list.size());
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  for (std::uint64_t i = 0; i < list.size(); ++i) {
    const TokenType type = list.type(i);
    Token token{type, std::nullopt, line, column, line, column};
    if (list.has_text(i)) token.text = std::string(list.text(i));
    switch (type) {
      case TokenType::NewLine:
        // A carriage return with its line feed spans two columns.
        token.end_column = column + (list.byte_length(i) == 2 ? 1 : 0);
        ++line;
        column = 0;
        break;
      case TokenType::HeadingMarker:
        token.end_column = column + 1;
        column += 2;
        break;
      case TokenType::UserString:
      case TokenType::UserComment:
        column += count_characters(list.text(i));
        token.end_column = column;
        break;
      default:
        column += 1;
        break;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace zorvi::core

// The inline parser. Spans and list items that are still open wait on an explicit stack of
// frames instead of the call stack, so '_*_*_*...' or a line of '~' nests without limit.
#include "markup/inline_parser.hpp"

#include <array>
#include <optional>
#include <string>

namespace zorvi {
namespace {

using support::fail;

constexpr const char* kEndOfStream = "Unexpected end of token stream.";
constexpr const char* kNotInline = "Expected an inline element.";
constexpr const char* kNotLinked = "Expected a linked item.";

// A span or list item whose content is still being read, and the token that closes it
// (a NewLine for a list item).
struct OpenFrame {
  TokenType closer;
  InlineElements children;
};

InlineElement close(OpenFrame& frame) {
  switch (frame.closer) {
    case TokenType::BoldText:
      return Bold{std::move(frame.children)};
    case TokenType::ItalicText:
      return Italic{std::move(frame.children)};
    default:
      return ListItem{std::move(frame.children)};
  }
}

// code := OpenAngle UserString CloseAngle
Result<InlineElement> parse_code(TokenStream& stream) {
  if (auto open = stream.expect(TokenType::OpenAngle); !open) return std::move(open).take_error();
  auto code = stream.expect(TokenType::UserString);
  if (!code) return std::move(code).take_error();
  if (auto close = stream.expect(TokenType::CloseAngle); !close) {
    return std::move(close).take_error();
  }
  if (!code.value().text) return fail("Expected code.");
  return InlineElement(Code{std::string(*code.value().text)});
}

// Expects every kind of the sequence in turn and collects the texts of its UserString tokens.
template <std::size_t N, std::size_t Fields>
Result<void> expect_sequence(TokenStream& stream, const std::array<TokenType, N>& sequence,
                             std::array<std::optional<std::string_view>, Fields>& fields) {
  std::size_t field = 0;
  for (const TokenType type : sequence) {
    auto token = stream.expect(type);
    if (!token) return std::move(token).take_error();
    if (type == TokenType::UserString) fields[field++] = token.value().text;
  }
  return {};
}

using enum TokenType;
constexpr std::array kImageSequence = {CloseAngle,  OpenBracket,  ImageMarker, OpenSquare,
                                       UserString,  CloseSquare,  OpenSquare,  UserString,
                                       CloseSquare, CloseBracket, OpenAngle};
constexpr std::array kLinkSequence = {
    CloseAngle, OpenBracket, LinkMarker, OpenSquare, UserString,  CloseSquare,  OpenSquare,
    UserString, CloseSquare, OpenSquare, UserString, CloseSquare, CloseBracket, OpenAngle};

// Runs the parse until the element that was started, or the frame at the bottom of the stack,
// is complete. With an empty stack it starts one element at the stream's position.
Result<InlineElement> parse_nested(TokenStream& stream, std::vector<OpenFrame>& open) {
  std::optional<InlineElement> finished;
  bool start_element = open.empty();
  for (;;) {
    if (start_element) {
      if (stream.exhausted()) return fail(kEndOfStream);
      switch (const TokenType type = stream.current_type()) {
        case UserString: {
          const auto text = stream.current().text;
          stream.advance();
          if (!text) return fail("Expected link text.");
          finished.emplace(Text{std::string(*text)});
          break;
        }
        case OpenAngle: {
          auto code = parse_code(stream);
          if (!code) return code;
          finished.emplace(std::move(code).value());
          break;
        }
        case CloseAngle: {
          auto linked = parse_linked_item(stream);
          if (!linked) return linked;
          finished.emplace(std::move(linked).value());
          break;
        }
        case BoldText:
        case ItalicText:
          stream.advance();
          open.push_back(OpenFrame{type, {}});
          break;
        case Squiggly:
          stream.advance();
          open.push_back(OpenFrame{NewLine, {}});
          break;
        default:
          return fail(kNotInline);
      }
    }
    // Hand finished elements to their parents and close every frame whose end has come.
    for (;;) {
      if (finished) {
        if (open.empty()) return std::move(*finished);
        open.back().children.push_back(std::move(*finished));
        finished.reset();
      }
      OpenFrame& top = open.back();
      if (!stream.exhausted() && stream.current_type() != top.closer) break;
      if (!stream.exhausted()) stream.advance();  // the closing marker or line break
      finished.emplace(close(top));
      open.pop_back();
    }
    start_element = true;
  }
}

}  // namespace

Result<InlineElement> parse_inline(TokenStream& stream) {
  std::vector<OpenFrame> open;
  return parse_nested(stream, open);
}

Result<InlineElement> parse_list_item(TokenStream& stream) {
  if (auto squiggly = stream.expect(Squiggly); !squiggly) return std::move(squiggly).take_error();
  std::vector<OpenFrame> open;
  open.push_back(OpenFrame{NewLine, {}});
  return parse_nested(stream, open);
}

Result<InlineElement> parse_linked_item(TokenStream& stream) {
  // All three peeks come first: a linked item needs three tokens even when the first is wrong.
  std::array<TokenType, 3> ahead{};
  for (std::uint64_t offset = 0; offset < ahead.size(); ++offset) {
    auto token = stream.peek(offset);
    if (!token) return std::move(token).take_error();
    ahead[offset] = token.value().token_type;
  }
  if (ahead[0] != CloseAngle || ahead[1] != OpenBracket) return fail(kNotLinked);

  if (ahead[2] == ImageMarker) {
    std::array<std::optional<std::string_view>, 2> fields;
    if (auto tokens = expect_sequence(stream, kImageSequence, fields); !tokens) {
      return std::move(tokens).take_error();
    }
    if (!fields[0]) return fail("Expected \"alt\" text.");
    if (!fields[1]) return fail("Expected a URL.");
    return InlineElement(Image{std::string(*fields[0]), std::string(*fields[1])});
  }
  if (ahead[2] == LinkMarker) {
    std::array<std::optional<std::string_view>, 3> fields;
    if (auto tokens = expect_sequence(stream, kLinkSequence, fields); !tokens) {
      return std::move(tokens).take_error();
    }
    if (!fields[0]) return fail("Expected \"alt\" text.");
    if (!fields[1]) return fail("Expected link text.");
    if (!fields[2]) return fail("Expected a URL.");
    return InlineElement(
        Link{std::string(*fields[0]), std::string(*fields[1]), std::string(*fields[2])});
  }
  return fail(kNotLinked);
}

}  // namespace zorvi

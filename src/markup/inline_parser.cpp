// The inline parser. Spans and list items that are still open wait on an explicit stack of
// closing tokens instead of the call stack, so '_*_*_*...' or a line of '~' nests without limit.
#include "markup/inline_parser.hpp"

#include <array>
#include <optional>

namespace zorvi {
namespace {

using support::fail;
using enum TokenType;

constexpr const char* kEndOfStream = "Unexpected end of token stream.";
constexpr const char* kNotInline = "Expected an inline element.";
constexpr const char* kNotLinked = "Expected a linked item.";

ContainerKind container_closed_by(TokenType closer) {
  switch (closer) {
    case BoldText:
      return ContainerKind::Bold;
    case ItalicText:
      return ContainerKind::Italic;
    default:
      return ContainerKind::ListItem;
  }
}

// Consumes every kind of the sequence in turn and collects the texts of its UserString tokens.
// The first token of another kind fails with expect's message.
template <std::size_t N, std::size_t Fields>
Result<void> expect_sequence(TokenStream& stream, const std::array<TokenType, N>& sequence,
                             std::array<std::optional<std::string_view>, Fields>& fields) {
  std::size_t field = 0;
  for (const TokenType type : sequence) {
    if (stream.exhausted() || stream.current_type() != type) {
      return stream.expect(type).take_error();
    }
    if (type == UserString) fields[field++] = stream.current().text;
    stream.advance();
  }
  return {};
}

// code := '<' text '>'
constexpr std::array kCodeSequence = {OpenAngle, UserString, CloseAngle};
// image := '>' '(' '$' '[' alt ']' '[' source ']' ')' '<'
constexpr std::array kImageSequence = {CloseAngle,  OpenBracket,  ImageMarker, OpenSquare,
                                       UserString,  CloseSquare,  OpenSquare,  UserString,
                                       CloseSquare, CloseBracket, OpenAngle};
// link := '>' '(' '%' '[' alt ']' '[' text ']' '[' href ']' ')' '<'
constexpr std::array kLinkSequence = {
    CloseAngle, OpenBracket, LinkMarker, OpenSquare, UserString,  CloseSquare,  OpenSquare,
    UserString, CloseSquare, OpenSquare, UserString, CloseSquare, CloseBracket, OpenAngle};

Result<void> parse_code(TokenStream& stream, DocumentSink& sink) {
  std::array<std::optional<std::string_view>, 1> fields;
  if (auto tokens = expect_sequence(stream, kCodeSequence, fields); !tokens) return tokens;
  if (!fields[0]) return fail("Expected code.");
  sink.code(*fields[0]);
  return {};
}

// Gives the single element that a parse reported, or its error.
Result<InlineElement> single_element(Result<void> parsed, TreeBuilder& tree) {
  if (!parsed) return std::move(parsed).take_error();
  return std::move(tree.loose_elements.back());
}

}  // namespace

// Reads elements until the outermost open container is complete. With none open it reads
// exactly one element.
Result<void> InlineParser::parse_open_containers(TokenStream& stream, DocumentSink& sink) {
  bool start_element = closers_.empty();
  for (;;) {
    if (start_element) {
      if (stream.exhausted()) return fail(kEndOfStream);
      switch (const TokenType type = stream.current_type()) {
        case UserString: {
          const auto text = stream.current().text;
          stream.advance();
          if (!text) return fail("Expected link text.");
          sink.text(*text);
          break;
        }
        case OpenAngle:
          if (auto code = parse_code(stream, sink); !code) return code;
          break;
        case CloseAngle:
          if (auto linked = parse_linked_item(stream, sink); !linked) return linked;
          break;
        case BoldText:
        case ItalicText:
          stream.advance();
          closers_.push_back(type);
          sink.open_container(container_closed_by(type));
          break;
        case Squiggly:
          stream.advance();
          closers_.push_back(NewLine);
          sink.open_container(ContainerKind::ListItem);
          break;
        default:
          return fail(kNotInline);
      }
    }
    // Close every container whose end has come; one that goes on needs its next element.
    while (!closers_.empty()) {
      if (!stream.exhausted()) {
        if (stream.current_type() != closers_.back()) break;
        stream.advance();  // the closing marker or line break
      }
      closers_.pop_back();
      sink.close_container();
    }
    if (closers_.empty()) return {};
    start_element = true;
  }
}

Result<void> InlineParser::parse_inline(TokenStream& stream, DocumentSink& sink) {
  closers_.clear();
  return parse_open_containers(stream, sink);
}

Result<void> InlineParser::parse_list_item(TokenStream& stream, DocumentSink& sink) {
  closers_.clear();
  if (auto squiggly = stream.expect(Squiggly); !squiggly) return std::move(squiggly).take_error();
  closers_.push_back(NewLine);
  sink.open_container(ContainerKind::ListItem);
  return parse_open_containers(stream, sink);
}

Result<void> InlineParser::parse_linked_item(TokenStream& stream, DocumentSink& sink) {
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
    if (auto tokens = expect_sequence(stream, kImageSequence, fields); !tokens) return tokens;
    if (!fields[0]) return fail("Expected \"alt\" text.");
    if (!fields[1]) return fail("Expected a URL.");
    sink.image(*fields[0], *fields[1]);
    return {};
  }
  if (ahead[2] == LinkMarker) {
    std::array<std::optional<std::string_view>, 3> fields;
    if (auto tokens = expect_sequence(stream, kLinkSequence, fields); !tokens) return tokens;
    if (!fields[0]) return fail("Expected \"alt\" text.");
    if (!fields[1]) return fail("Expected link text.");
    if (!fields[2]) return fail("Expected a URL.");
    sink.link(*fields[0], *fields[1], *fields[2]);
    return {};
  }
  return fail(kNotLinked);
}

Result<InlineElement> parse_inline(TokenStream& stream) {
  TreeBuilder tree;
  return single_element(InlineParser().parse_inline(stream, tree), tree);
}

Result<InlineElement> parse_list_item(TokenStream& stream) {
  TreeBuilder tree;
  return single_element(InlineParser().parse_list_item(stream, tree), tree);
}

Result<InlineElement> parse_linked_item(TokenStream& stream) {
  TreeBuilder tree;
  return single_element(InlineParser::parse_linked_item(stream, tree), tree);
}

}  // namespace zorvi

// The inline parser. Spans and list items that are still open wait on an explicit stack of
// closing tokens instead of the call stack, so '_*_*_*...' or a line of '~' nests without limit.
#include "markup/inline_parser.hpp"

#include <array>
#include <optional>

namespace zorvi::core {
namespace {

using support::fail;
using enum TokenType;

constexpr const char* kEndOfStream = "Unexpected end of token stream.";
constexpr const char* kNotInline = "Expected an inline element.";
constexpr const char* kNotLinked = "Expected a linked item.";

// Bold and italic spans open and close with the same token type, so the opening marker can be
// passed here too. NewLine, the closer of a list item, takes the default branch.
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

// The same mapping for failure contexts. A new kind of container needs its case in both functions,
// or it is taken for a list item.
Construct construct_closed_by(TokenType closer) {
  switch (closer) {
    case BoldText:
      return Construct::Bold;
    case ItalicText:
      return Construct::Italic;
    default:
      return Construct::ListItem;
  }
}

// Consumes every kind of the sequence in turn and collects the texts of its UserString tokens.
// The first token of another kind fails with expect's message and records which step it was.
template <std::size_t N, std::size_t Fields>
Result<void> expect_sequence(TokenStream& stream, const std::array<TokenType, N>& sequence,
                             std::array<std::optional<std::string_view>, Fields>& fields,
                             Construct construct, FailureContext& failure) {
  // Kept from before the first advance, so a failure at a later step still points to where the
  // construct began.
  const std::uint64_t opening = stream.position();
  std::size_t field = 0;
  for (std::size_t step = 0; step < N; ++step) {
    const TokenType type = sequence[step];
    // The exhausted test must come first, as there is no current token to compare at the end of
    // the stream.
    if (stream.exhausted() || stream.current_type() != type) {
      // For an image, '>($[a]' followed by anything but '[' fails at step 6, the second
      // OpenSquare. The cast is lossless because the longest sequence has 14 steps.
      failure = FailureContext{construct, opening, static_cast<std::uint8_t>(step)};
      // The mismatch is already known here, so expect is called only for its error, and the stream
      // stays at the offending token.
      return stream.expect(type).take_error();
    }
    // Fields fill in the order of the UserString steps, so the array needs at least as many places
    // as the sequence has such steps: one for code, two for an image, three for a link.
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

// Gives the single element that a parse reported, or its error.
Result<InlineElement> single_element(Result<void> parsed, TreeBuilder& tree) {
  if (!parsed) return std::move(parsed).take_error();
  // A successful parse reports one outermost element, so the last loose element is the result. The
  // parse has finished before this body runs, because its result is an argument.
  return std::move(tree.loose_elements.back());
}

}  // namespace

Result<void> InlineParser::fail_outside_element(const char* message) {
  // Resetting the context keeps a parser that is used again from reporting the construct of an
  // earlier failure.
  failure_ = FailureContext{};
  return fail(message);
}

Result<void> InlineParser::parse_code(TokenStream& stream, DocumentSink& sink) {
  std::array<std::optional<std::string_view>, 1> fields;
  if (auto tokens = expect_sequence(stream, kCodeSequence, fields, Construct::Code, failure_);
      !tokens) {
    return tokens;
  }
  // A token can match UserString and still carry no text. This is tested only after the whole
  // sequence has matched, so a wrong token is reported first.
  if (!fields[0]) return fail_outside_element("Expected code.");
  sink.code(*fields[0]);
  return {};
}

// Reads elements until the outermost open container is complete. With none open it reads
// exactly one element.
Result<void> InlineParser::parse_open_containers(TokenStream& stream, DocumentSink& sink) {
  // False when parse_list_item has already opened its item: the closing loop must then look first,
  // so that '~' directly followed by a line break gives an empty item instead of failing on the
  // NewLine.
  bool start_element = open_.empty();
  for (;;) {
    if (start_element) {
      if (stream.exhausted()) return fail_outside_element(kEndOfStream);
      switch (const TokenType type = stream.current_type()) {
        case UserString: {
          // Taken before the advance, after which current() would describe the next token.
          const auto text = stream.current().text;
          stream.advance();
          if (!text) return fail_outside_element("Expected link text.");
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
          // The position is stored before the marker is consumed, so a later failure can name the
          // token that opened the span.
          open_.push_back(OpenContainer{type, stream.position()});
          stream.advance();
          sink.open_container(container_closed_by(type));
          break;
        case Squiggly:
          // An item met inside another container goes on the same stack, and its closer differs
          // from its opening token.
          open_.push_back(OpenContainer{NewLine, stream.position()});
          stream.advance();
          sink.open_container(ContainerKind::ListItem);
          break;
        default:
          if (open_.empty()) return fail_outside_element(kNotInline);
          // A line break inside an open span ends up here: in '~*a' and a NewLine, the innermost
          // closer is BoldText, so the failure names Bold and not the list item.
          failure_ = FailureContext{construct_closed_by(open_.back().closer), open_.back().opening};
          return fail(kNotInline);
      }
    }
    // Close every container whose end has come; one that goes on needs its next element.
    while (!open_.empty()) {
      // The end of the stream closes everything still open, innermost first, so '*a' is a complete
      // Bold.
      if (!stream.exhausted()) {
        // Only the innermost closer counts. In '*_*' the second '*' does not match the open italic
        // span, so it opens another Bold inside it.
        if (stream.current_type() != open_.back().closer) break;
        // One token closes one container. After '~~a' and a line break only the inner item is
        // closed, and the outer one takes in what follows.
        stream.advance();  // the closing marker or line break
      }
      open_.pop_back();
      sink.close_container();
    }
    if (open_.empty()) return {};
    // Reached only with a container open and a token left, so the exhausted test above can fail
    // only on the first pass.
    start_element = true;
  }
}

Result<void> InlineParser::parse_inline(TokenStream& stream, DocumentSink& sink) {
  // A failed parse leaves its containers on the stack, and they must not be taken for open ones
  // here.
  open_.clear();
  return parse_open_containers(stream, sink);
}

Result<void> InlineParser::parse_list_item(TokenStream& stream, DocumentSink& sink) {
  open_.clear();
  const std::uint64_t opening = stream.position();
  if (auto squiggly = stream.expect(Squiggly); !squiggly) {
    failure_ = FailureContext{};
    return std::move(squiggly).take_error();
  }
  open_.push_back(OpenContainer{NewLine, opening});
  sink.open_container(ContainerKind::ListItem);
  return parse_open_containers(stream, sink);
}

Result<void> InlineParser::parse_linked_item(TokenStream& stream, DocumentSink& sink) {
  // All three peeks come first: a linked item needs three tokens even when the first is wrong.
  std::array<TokenType, 3> ahead{};
  // Peeking consumes nothing, so a failure up to the choice between image and link leaves the
  // stream at the first token. open_ is left alone, because this also runs in the middle of open
  // spans.
  for (std::uint64_t offset = 0; offset < ahead.size(); ++offset) {
    auto token = stream.peek(offset);
    if (!token) {
      failure_ = FailureContext{Construct::LinkedItem, stream.position()};
      return std::move(token).take_error();
    }
    ahead[offset] = token.value().token_type;
  }
  const bool bracket = ahead[0] == CloseAngle && ahead[1] == OpenBracket;
  if (bracket && ahead[2] == ImageMarker) {
    std::array<std::optional<std::string_view>, 2> fields;
    // The sequence starts again from the CloseAngle, whose type and the next two are already
    // known, so a mismatch here is at step 3 or later.
    if (auto tokens = expect_sequence(stream, kImageSequence, fields, Construct::Image, failure_);
        !tokens) {
      return tokens;
    }
    if (!fields[0]) return fail_outside_element("Expected \"alt\" text.");
    if (!fields[1]) return fail_outside_element("Expected a URL.");
    sink.image(*fields[0], *fields[1]);
    return {};
  }
  if (bracket && ahead[2] == LinkMarker) {
    std::array<std::optional<std::string_view>, 3> fields;
    if (auto tokens = expect_sequence(stream, kLinkSequence, fields, Construct::Link, failure_);
        !tokens) {
      return tokens;
    }
    if (!fields[0]) return fail_outside_element("Expected \"alt\" text.");
    if (!fields[1]) return fail_outside_element("Expected link text.");
    if (!fields[2]) return fail_outside_element("Expected a URL.");
    sink.link(*fields[0], *fields[1], *fields[2]);
    return {};
  }
  failure_ = FailureContext{Construct::LinkedItem, stream.position()};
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
  return single_element(InlineParser().parse_linked_item(stream, tree), tree);
}

}  // namespace zorvi::core

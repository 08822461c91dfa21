// The inline and block parsers as one template over the token source (a TokenStream or a
// TokenCursor) and the sink, so that each use calls its own sink directly and reads tokens
// inline. Open spans and list items wait on an explicit stack of closing tokens instead of the
// call stack, so '_*_*_*...' or a line of '~' nests without limit. A failure is rare: its
// message is made only when it happens, and every step on the way reports it as false.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markup/document.hpp"
#include "markup/grammar.hpp"
#include "markup/lexer.hpp"
#include "support/result.hpp"

namespace zorvi::core {
namespace parsing {

inline constexpr const char* kEndOfStream = "Unexpected end of token stream.";
inline constexpr const char* kNotInline = "Expected an inline element.";
inline constexpr const char* kNotLinked = "Expected a linked item.";

// code := '<' text '>'
inline constexpr std::array kCodeSequence = {TokenType::OpenAngle, TokenType::UserString,
                                             TokenType::CloseAngle};
// image := '>' '(' '$' '[' alt ']' '[' source ']' ')' '<'
inline constexpr std::array kImageSequence = {
    TokenType::CloseAngle,  TokenType::OpenBracket,  TokenType::ImageMarker, TokenType::OpenSquare,
    TokenType::UserString,  TokenType::CloseSquare,  TokenType::OpenSquare,  TokenType::UserString,
    TokenType::CloseSquare, TokenType::CloseBracket, TokenType::OpenAngle};
// link := '>' '(' '%' '[' alt ']' '[' text ']' '[' href ']' ')' '<'
inline constexpr std::array kLinkSequence = {
    TokenType::CloseAngle,   TokenType::OpenBracket, TokenType::LinkMarker, TokenType::OpenSquare,
    TokenType::UserString,   TokenType::CloseSquare, TokenType::OpenSquare, TokenType::UserString,
    TokenType::CloseSquare,  TokenType::OpenSquare,  TokenType::UserString, TokenType::CloseSquare,
    TokenType::CloseBracket, TokenType::OpenAngle};

// "Expected a token of type \"{}\"!" with the type's name.
std::string expected_token_message(TokenType type);

inline ContainerKind container_closed_by(TokenType closer) {
  if (closer == TokenType::BoldText) return ContainerKind::Bold;
  if (closer == TokenType::ItalicText) return ContainerKind::Italic;
  return ContainerKind::ListItem;
}

inline Construct construct_closed_by(TokenType closer) {
  if (closer == TokenType::BoldText) return Construct::Bold;
  if (closer == TokenType::ItalicText) return Construct::Italic;
  return Construct::ListItem;
}

// Why a token that starts no inline element fails where one must start, inside `innermost`.
inline Failure not_inline_failure(TokenType found, Construct innermost) {
  switch (found) {
    case TokenType::UserComment:
      return Failure::CommentInLine;
    case TokenType::HeadingMarker:
      return Failure::HeadingMarkerInLine;
    case TokenType::NewLine:
      if (innermost == Construct::Bold) return Failure::LineBreakInBold;
      if (innermost == Construct::Italic) return Failure::LineBreakInItalic;
      return Failure::LineBreakOutsideSpan;
    default:
      return Failure::StrayMarker;
  }
}

// Why a code, image or link sequence fails at `step`.
inline Failure sequence_failure(Construct construct, std::uint8_t step) {
  if (construct == Construct::Code)
    return step <= 1 ? Failure::CodeWithoutText : Failure::CodeUnclosed;
  return construct == Construct::Image ? Failure::IncompleteImage : Failure::IncompleteLink;
}

}  // namespace parsing

// A token source that can match a whole fixed sequence in place (the cursor): code, images and
// links are then recognised in one step, and only a sequence that does not match is read token
// by token, to find and explain where it goes wrong.
template <typename Stream>
concept MatchesSequences = requires(Stream& stream,
                                    std::array<std::optional<std::string_view>, 1>& fields) {
  { stream.match_sequence("<T>", fields) } -> std::same_as<bool>;
};

template <typename Stream, typename Sink>
class Parser {
 public:
  Parser(Stream& stream, Sink& sink) : stream_(stream), sink_(sink) {}

  // Reads the next statement, or only a line break, and sets `reported` to whether it was a
  // statement. Requires a stream that is not exhausted. False on failure.
  bool parse_next_statement(bool& reported);
  // One inline element starting at the stream's position; consumes exactly its tokens.
  bool parse_inline() {
    open_.clear();
    return parse_open_containers();
  }
  // A ListItem: the Squiggly, its content and the NewLine that ends it, if any.
  bool parse_list_item();
  // An Image or a Link, from its CloseAngle to its final OpenAngle.
  bool parse_linked_item();

  // After a failure: what was being read, and the message.
  const FailureContext& failure() const { return failure_; }
  std::string take_message() { return std::move(message_); }

 private:
  bool parse_open_containers();
  bool parse_code();
  bool parse_heading();
  bool parse_list();
  bool parse_paragraph();

  // The commonest element of a line, a text with nothing open, read without the machinery of
  // parse_inline; false, having read nothing, for any other token.
  bool parse_plain_text() {
    if (stream_.current_type() != TokenType::UserString) return false;
    const auto text = stream_.current().text;
    if (!text) return false;
    stream_.advance();
    sink_.text(*text);
    return true;
  }

  bool fail_outside_element(Failure cause, std::string message) {
    return fail_in(FailureContext{Construct::None, 0, 0, cause}, std::move(message));
  }
  bool fail_in(const FailureContext& context, std::string message) {
    failure_ = context;
    message_ = std::move(message);
    return false;
  }

  // Consumes every kind of the sequence in turn and collects the texts of its UserString
  // tokens. The first token of another kind fails with expect's message and records its step.
  template <std::size_t N, std::size_t Fields>
  bool expect_sequence(const std::array<TokenType, N>& sequence,
                       std::array<std::optional<std::string_view>, Fields>& fields,
                       Construct construct) {
    const std::uint64_t opening = stream_.mark();
    std::size_t field = 0;
    for (std::size_t step = 0; step < N; ++step) {
      const TokenType type = sequence[step];
      if (stream_.exhausted() || stream_.current_type() != type) {
        const auto at = static_cast<std::uint8_t>(step);
        const FailureContext context{construct, opening, at,
                                     parsing::sequence_failure(construct, at)};
        if (stream_.exhausted()) return fail_in(context, parsing::kEndOfStream);
        return fail_in(context, parsing::expected_token_message(type));
      }
      if (type == TokenType::UserString) fields[field++] = stream_.current().text;
      stream_.advance();
    }
    return true;
  }

  // Each open span or list item, innermost last: the token that closes it (BoldText,
  // ItalicText, or NewLine for a list item) and where the token that opened it begins.
  struct OpenContainer {
    TokenType closer;
    std::uint64_t opening;
  };

  Stream& stream_;
  Sink& sink_;
  std::vector<OpenContainer> open_;
  FailureContext failure_;
  std::string message_;
};

template <typename Stream, typename Sink>
bool Parser<Stream, Sink>::parse_code() {
  std::array<std::optional<std::string_view>, 1> fields;
  if constexpr (MatchesSequences<Stream>) {
    if (stream_.match_sequence("<T>", fields)) {
      sink_.code(*fields[0]);
      return true;
    }
  }
  if (!expect_sequence(parsing::kCodeSequence, fields, Construct::Code)) return false;
  if (!fields[0]) return fail_outside_element(Failure::TokenWithoutText, "Expected code.");
  sink_.code(*fields[0]);
  return true;
}

// Reads elements until the outermost open container is complete. With none open it reads
// exactly one element.
template <typename Stream, typename Sink>
bool Parser<Stream, Sink>::parse_open_containers() {
  using enum TokenType;
  bool start_element = open_.empty();
  for (;;) {
    if (start_element) {
      if (stream_.exhausted()) {
        return fail_outside_element(Failure::NothingToRead, parsing::kEndOfStream);
      }
      switch (const TokenType type = stream_.current_type()) {
        case UserString: {
          const auto text = stream_.current().text;
          stream_.advance();
          if (!text) return fail_outside_element(Failure::TokenWithoutText, "Expected link text.");
          sink_.text(*text);
          break;
        }
        case OpenAngle:
          if (!parse_code()) return false;
          break;
        case CloseAngle:
          if (!parse_linked_item()) return false;
          break;
        case BoldText:
        case ItalicText:
          open_.push_back(OpenContainer{type, stream_.mark()});
          stream_.advance();
          sink_.open_container(parsing::container_closed_by(type));
          break;
        case Squiggly:
          open_.push_back(OpenContainer{NewLine, stream_.mark()});
          stream_.advance();
          sink_.open_container(ContainerKind::ListItem);
          break;
        default: {
          FailureContext context;
          if (!open_.empty()) {
            context.construct = parsing::construct_closed_by(open_.back().closer);
            context.opening = open_.back().opening;
          }
          context.cause = parsing::not_inline_failure(type, context.construct);
          return fail_in(context, parsing::kNotInline);
        }
      }
    }
    // Close every container whose end has come; one that goes on needs its next element.
    while (!open_.empty()) {
      if (!stream_.exhausted()) {
        if (stream_.current_type() != open_.back().closer) break;
        stream_.advance();  // the closing marker or line break
      }
      open_.pop_back();
      sink_.close_container();
    }
    if (open_.empty()) return true;
    start_element = true;
  }
}

template <typename Stream, typename Sink>
bool Parser<Stream, Sink>::parse_list_item() {
  open_.clear();
  const std::uint64_t opening = stream_.mark();
  if (stream_.exhausted())
    return fail_outside_element(Failure::NothingToRead, parsing::kEndOfStream);
  if (stream_.current_type() != TokenType::Squiggly) {
    return fail_outside_element(Failure::NotAListItem,
                                parsing::expected_token_message(TokenType::Squiggly));
  }
  stream_.advance();
  open_.push_back(OpenContainer{TokenType::NewLine, opening});
  sink_.open_container(ContainerKind::ListItem);
  return parse_open_containers();
}

template <typename Stream, typename Sink>
bool Parser<Stream, Sink>::parse_linked_item() {
  using enum TokenType;
  if constexpr (MatchesSequences<Stream>) {
    std::array<std::optional<std::string_view>, 3> fields;
    if (stream_.match_sequence(">($[T][T])<", fields)) {
      sink_.image(*fields[0], *fields[1]);
      return true;
    }
    if (stream_.match_sequence(">(%[T][T][T])<", fields)) {
      sink_.link(*fields[0], *fields[1], *fields[2]);
      return true;
    }
  }
  // All three look-aheads come first: a linked item needs three tokens even when the first is
  // wrong.
  std::array<TokenType, 3> ahead{};
  for (std::uint64_t offset = 0; offset < ahead.size(); ++offset) {
    const std::optional<TokenType> type = stream_.peek_type(offset);
    if (!type) {
      return fail_in(
          FailureContext{Construct::LinkedItem, stream_.mark(), 0, Failure::TextEndsAfterAngle},
          parsing::kEndOfStream);
    }
    ahead[offset] = *type;
  }
  const bool bracket = ahead[0] == CloseAngle && ahead[1] == OpenBracket;
  if (bracket && ahead[2] == ImageMarker) {
    std::array<std::optional<std::string_view>, 2> fields;
    if (!expect_sequence(parsing::kImageSequence, fields, Construct::Image)) return false;
    if (!fields[0])
      return fail_outside_element(Failure::TokenWithoutText, "Expected \"alt\" text.");
    if (!fields[1]) return fail_outside_element(Failure::TokenWithoutText, "Expected a URL.");
    sink_.image(*fields[0], *fields[1]);
    return true;
  }
  if (bracket && ahead[2] == LinkMarker) {
    std::array<std::optional<std::string_view>, 3> fields;
    if (!expect_sequence(parsing::kLinkSequence, fields, Construct::Link)) return false;
    if (!fields[0])
      return fail_outside_element(Failure::TokenWithoutText, "Expected \"alt\" text.");
    if (!fields[1]) return fail_outside_element(Failure::TokenWithoutText, "Expected link text.");
    if (!fields[2]) return fail_outside_element(Failure::TokenWithoutText, "Expected a URL.");
    sink_.link(*fields[0], *fields[1], *fields[2]);
    return true;
  }
  return fail_in(
      FailureContext{Construct::LinkedItem, stream_.mark(), 0, Failure::AngleStartsNothing},
      parsing::kNotLinked);
}

// heading := HeadingMarker+ inline* (NewLine | end)
template <typename Stream, typename Sink>
bool Parser<Stream, Sink>::parse_heading() {
  std::uint64_t level = 0;
  while (!stream_.exhausted() && stream_.current_type() == TokenType::HeadingMarker) {
    stream_.advance();
    ++level;
  }
  sink_.open_statement(StatementKind::Heading, level);
  while (!stream_.exhausted()) {
    if (stream_.current_type() == TokenType::NewLine) {
      stream_.advance();
      break;
    }
    if (!parse_plain_text() && !parse_inline()) return false;
  }
  sink_.close_statement();
  return true;
}

// list := (Squiggly item)+, one item a line
template <typename Stream, typename Sink>
bool Parser<Stream, Sink>::parse_list() {
  sink_.open_statement(StatementKind::List, 0);
  while (!stream_.exhausted() && stream_.current_type() == TokenType::Squiggly) {
    if (!parse_list_item()) return false;
  }
  sink_.close_statement();
  return true;
}

// paragraph := inline+ up to a NewLine (consumed) or a Squiggly, comment or heading marker (kept)
template <typename Stream, typename Sink>
bool Parser<Stream, Sink>::parse_paragraph() {
  using enum TokenType;
  sink_.open_statement(StatementKind::Paragraph, 0);
  while (!stream_.exhausted()) {
    const TokenType type = stream_.current_type();
    if (type == NewLine) {
      stream_.advance();
      break;
    }
    if (type == Squiggly || type == UserComment || type == HeadingMarker) break;
    if (!parse_plain_text() && !parse_inline()) return false;
  }
  sink_.close_statement();
  return true;
}

template <typename Stream, typename Sink>
bool Parser<Stream, Sink>::parse_next_statement(bool& reported) {
  reported = true;
  switch (stream_.current_type()) {
    case TokenType::HeadingMarker:
      return parse_heading();
    case TokenType::Squiggly:
      return parse_list();
    case TokenType::UserComment:
      stream_.advance();
      sink_.open_statement(StatementKind::Comment, 0);
      sink_.close_statement();
      return true;
    case TokenType::NewLine:
      stream_.advance();
      reported = false;
      return true;
    default:
      return parse_paragraph();
  }
}

// Parses the stream into a sink from its position to its end; gives the number of statements
// reported. On failure the stream stays at the token where parsing failed and, when `failure`
// is given, it says what was being read there. When `stop` is given and becomes true, parsing
// ends after the statement under way, as if the stream ended there.
template <typename Stream, typename Sink>
Result<std::uint64_t> parse_document(Stream& stream, Sink& sink, FailureContext* failure = nullptr,
                                     const bool* stop = nullptr) {
  Parser<Stream, Sink> parser(stream, sink);
  std::uint64_t statements = 0;
  while (!stream.exhausted() && !(stop && *stop)) {
    bool reported = false;
    if (!parser.parse_next_statement(reported)) {
      if (failure) *failure = parser.failure();
      return support::fail(parser.take_message());
    }
    statements += reported ? 1 : 0;
  }
  return statements;
}

// How parse_piece ended: the statements it reported, and whether its last token was a line
// break read between statements. Only then is the byte after the piece the start of a statement
// in any source the piece begins, whatever follows it.
struct PieceParse {
  std::uint64_t statements = 0;
  bool ends_between_statements = false;
};

// Parses the whole stream like parse_document, telling also how it ended; the stream is a
// piece of a larger source that is taken to begin where a statement begins.
template <typename Stream, typename Sink>
Result<PieceParse> parse_piece(Stream& stream, Sink& sink) {
  Parser<Stream, Sink> parser(stream, sink);
  PieceParse piece;
  while (!stream.exhausted()) {
    bool reported = false;
    if (!parser.parse_next_statement(reported)) return support::fail(parser.take_message());
    piece.statements += reported ? 1 : 0;
    piece.ends_between_statements = !reported;
  }
  return piece;
}

}  // namespace zorvi::core

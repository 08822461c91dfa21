// The inline and block parsers as one template over the token source (the TokenCursor, or the
// tests' reference TokenStream) and the sink, so that each use calls its own sink directly and
// reads tokens inline. Open spans and list items wait on an explicit stack of closing tokens
// instead of the call stack, so '_*_*_*...' or a line of '~' nests without limit. A failure is
// rare: its message is made only when it happens, and every step on the way reports it as false.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markup/document_sink.hpp"
#include "markup/grammar.hpp"
#include "markup/token_scan.hpp"
#include "support/result.hpp"

namespace zorvi::core {

using support::Result;

namespace parsing {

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
  if (construct == Construct::Code) {
    return step <= 1 ? Failure::CodeWithoutText : Failure::CodeUnclosed;
  }
  return construct == Construct::Image ? Failure::IncompleteImage : Failure::IncompleteLink;
}

}  // namespace parsing

// A token source that can match a whole fixed sequence in place (the cursor): code, images and
// links are then recognised in one step, and only a sequence that does not match is read token
// by token, to find and explain where it goes wrong.
template <typename Stream>
concept MatchesSequences = requires(Stream& stream,
                                    std::array<std::optional<std::string_view>, 1>& fields) {
  { stream.match_sequence(grammar::kCodePattern, fields) } -> std::same_as<bool>;
};

template <typename Stream, typename Sink>
class Parser {
 public:
  Parser(Stream& stream, Sink& sink) : stream_(stream), sink_(sink) {
    // A sink that knows how deep the source nests (a walk's second pass) has the room made at
    // once, so that parsing allocates nothing.
    if constexpr (requires { sink.nesting_depth(); }) open_.reserve(sink.nesting_depth());
  }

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
        if (stream_.exhausted()) return fail_in(context, grammar::kEndOfStream);
        return fail_in(context, grammar::expected_token_message(type));
      }
      if (type == TokenType::UserString) fields[field++] = stream_.current().text;
      stream_.advance();
    }
    return true;
  }

  // Once a sequence is read: fails with the message of its first text token without a text.
  template <std::size_t Fields>
  bool texts_present(const std::array<std::optional<std::string_view>, Fields>& fields,
                     const std::array<const char*, Fields>& missing) {
    for (std::size_t field = 0; field < Fields; ++field) {
      if (!fields[field]) return fail_outside_element(Failure::TokenWithoutText, missing[field]);
    }
    return true;
  }

  // Each open span or list item, innermost last, in one word a level: where the token that
  // opened it begins, and in the two low bits the token that closes it (BoldText, ItalicText,
  // or NewLine for a list item).
  class OpenContainer {
   public:
    OpenContainer(TokenType closer, std::uint64_t opening)
        : word_(opening << 2 | (closer == TokenType::BoldText     ? 1u
                                : closer == TokenType::ItalicText ? 2u
                                                                  : 0u)) {}
    TokenType closer() const {
      constexpr std::array kClosers = {TokenType::NewLine, TokenType::BoldText,
                                       TokenType::ItalicText};
      return kClosers[word_ & 3];
    }
    std::uint64_t opening() const { return word_ >> 2; }

   private:
    std::uint64_t word_;
  };

  Stream& stream_;
  Sink& sink_;
  std::vector<OpenContainer> open_;
  FailureContext failure_;
  std::string message_;
};

template <typename Stream, typename Sink>
bool Parser<Stream, Sink>::parse_code() {
  std::array<std::optional<std::string_view>, grammar::kCodeTexts.size()> fields;
  if constexpr (MatchesSequences<Stream>) {
    if (stream_.match_sequence(grammar::kCodePattern, fields)) {
      sink_.code(*fields[0]);
      return true;
    }
  }
  if (!expect_sequence(grammar::kCodeSequence, fields, Construct::Code) ||
      !texts_present(fields, grammar::kCodeTexts)) {
    return false;
  }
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
        return fail_outside_element(Failure::NothingToRead, grammar::kEndOfStream);
      }
      switch (const TokenType type = stream_.current_type()) {
        case UserString: {
          const auto text = stream_.current().text;
          stream_.advance();
          if (!text) return fail_outside_element(Failure::TokenWithoutText, grammar::kNoLinkText);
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
            context.construct = parsing::construct_closed_by(open_.back().closer());
            context.opening = open_.back().opening();
          }
          context.cause = parsing::not_inline_failure(type, context.construct);
          return fail_in(context, grammar::kNotInline);
        }
      }
    }
    // Close every container whose end has come; one that goes on needs its next element.
    while (!open_.empty()) {
      if (!stream_.exhausted()) {
        if (stream_.current_type() != open_.back().closer()) break;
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
    return fail_outside_element(Failure::NothingToRead, grammar::kEndOfStream);
  if (stream_.current_type() != TokenType::Squiggly) {
    return fail_outside_element(Failure::NotAListItem,
                                grammar::expected_token_message(TokenType::Squiggly));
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
    std::array<std::optional<std::string_view>, grammar::kLinkTexts.size()> fields;
    if (stream_.match_sequence(grammar::kImagePattern, fields)) {
      sink_.image(*fields[0], *fields[1]);
      return true;
    }
    if (stream_.match_sequence(grammar::kLinkPattern, fields)) {
      sink_.link(*fields[0], *fields[1], *fields[2]);
      return true;
    }
  }
  // The look-aheads up to the kind marker come first: a linked item needs them all even when
  // the first is wrong.
  constexpr std::size_t kind = grammar::kLinkedItemKindStep;
  std::array<TokenType, kind + 1> ahead{};
  for (std::uint64_t offset = 0; offset < ahead.size(); ++offset) {
    const std::optional<TokenType> type = stream_.peek_type(offset);
    if (!type) {
      return fail_in(
          FailureContext{Construct::LinkedItem, stream_.mark(), 0, Failure::TextEndsAfterAngle},
          grammar::kEndOfStream);
    }
    ahead[offset] = *type;
  }
  bool opened = true;
  for (std::size_t step = 0; step < kind; ++step) {
    opened = opened && ahead[step] == grammar::kImageSequence[step];
  }
  if (opened && ahead[kind] == grammar::kImageSequence[kind]) {
    std::array<std::optional<std::string_view>, grammar::kImageTexts.size()> fields;
    if (!expect_sequence(grammar::kImageSequence, fields, Construct::Image) ||
        !texts_present(fields, grammar::kImageTexts)) {
      return false;
    }
    sink_.image(*fields[0], *fields[1]);
    return true;
  }
  if (opened && ahead[kind] == grammar::kLinkSequence[kind]) {
    std::array<std::optional<std::string_view>, grammar::kLinkTexts.size()> fields;
    if (!expect_sequence(grammar::kLinkSequence, fields, Construct::Link) ||
        !texts_present(fields, grammar::kLinkTexts)) {
      return false;
    }
    sink_.link(*fields[0], *fields[1], *fields[2]);
    return true;
  }
  return fail_in(
      FailureContext{Construct::LinkedItem, stream_.mark(), 0, Failure::AngleStartsNothing},
      grammar::kNotLinked);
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

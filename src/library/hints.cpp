// The hint texts. Spans name the marker and where it stands; code, image and link sequences say
// which part is missing; a character that starts no element says where it belongs.
#include "library/hints.hpp"

#include <array>
#include <utility>

namespace zorvi::library {
namespace {

using core::Construct;
using core::TokenType;

constexpr std::string_view kNotInline = "Expected an inline element.";
constexpr std::string_view kEndOfStream = "Unexpected end of token stream.";
constexpr std::string_view kNotLinked = "Expected a linked item.";

constexpr std::string_view kForms =
    "an image `>($[alt][source])<` or a link `>(%[alt][text][href])<`";

std::string at(const zorvi_position& position) {
  return std::to_string(position.line) + ":" + std::to_string(position.column);
}

// The characters of a marker that starts no inline element.
std::optional<std::string_view> stray_marker(TokenType type) {
  switch (type) {
    case TokenType::LinkMarker:
      return "%";
    case TokenType::OpenSquare:
      return "[";
    case TokenType::ImageMarker:
      return "$";
    case TokenType::CloseSquare:
      return "]";
    case TokenType::OpenBracket:
      return "(";
    case TokenType::CloseBracket:
      return ")";
    default:
      return std::nullopt;
  }
}

std::optional<std::string> not_inline(TokenType found) {
  if (found == TokenType::UserComment) {
    return "a `#` comment cannot stand inside a heading, a list item or bold or italic text";
  }
  if (found == TokenType::HeadingMarker) {
    return "`<3` marks a heading and cannot stand inside a heading, a list item or bold or "
           "italic text";
  }
  if (const auto marker = stray_marker(found)) {
    std::string hint = "`";
    hint.append(*marker).append("` is only part of ").append(kForms);
    return hint.append(" and cannot stand in text");
  }
  return std::nullopt;
}

// What each step of an image or link needs, indexed by the step of the sequence that failed.
// Steps 0 to 2 are the `>(` and `$` or `%` already seen before the sequence is read.
constexpr std::array<std::string_view, 11> kImageSteps = {
    "",
    "",
    "",
    "an image needs `[alt][source]` after `>($` and this `[` is missing",
    "an image needs its alt text in the first `[]`",
    "an image needs `[alt][source]` and the `]` after the alt text is missing",
    "an image needs `[alt][source]` and the `[` before the source is missing",
    "an image needs its source in the second `[]`",
    "an image needs `[alt][source]` and the `]` after the source is missing",
    "an image ends with `)<` and this `)` is missing",
    "an image ends with `)<` and this `<` is missing",
};
constexpr std::array<std::string_view, 14> kLinkSteps = {
    "",
    "",
    "",
    "a link needs `[alt][text][href]` after `>(%` and this `[` is missing",
    "a link needs its alt text in the first `[]`",
    "a link needs `[alt][text][href]` and the `]` after the alt text is missing",
    "a link needs `[alt][text][href]` and the `[` before the text is missing",
    "a link needs its text in the second `[]`",
    "a link needs `[alt][text][href]` and the `]` after the text is missing",
    "a link needs `[alt][text][href]` and the `[` before the href is missing",
    "a link needs its href in the third `[]`",
    "a link needs `[alt][text][href]` and the `]` after the href is missing",
    "a link ends with `)<` and this `)` is missing",
    "a link ends with `)<` and this `<` is missing",
};

template <std::size_t N>
Explanation sequence_step(const std::array<std::string_view, N>& steps, std::size_t step,
                          std::optional<TokenType> found, std::string_view what) {
  if (step >= N || steps[step].empty()) return {};
  // A `<3` right after the `)` is lexed as a heading marker, never as the closing `<`.
  if (step == N - 1 && found == TokenType::HeadingMarker) {
    std::string hint(what);
    hint.append(" ends with `)<`, and a `<3` right after `)` reads as a heading marker");
    return {std::move(hint), true};
  }
  return {std::string(steps[step]), true};
}

}  // namespace

Explanation explain(std::string_view message, std::optional<TokenType> found,
                    const core::FailureContext& context, const zorvi_position& opening) {
  switch (context.construct) {
    case Construct::Bold:
    case Construct::Italic:
      // A line break inside a span means the span never closes: spans cannot hold one.
      if (message == kNotInline && found == TokenType::NewLine) {
        const bool bold = context.construct == Construct::Bold;
        std::string hint = bold ? "the `_` at " : "the `*` at ";
        hint.append(at(opening))
            .append(bold ? " starts bold text that is never closed"
                         : " starts italic text that is never closed");
        return {std::move(hint), true};
      }
      break;
    case Construct::Code:
      if (context.step == 1) return {"code needs its text between `<` and `>`", true};
      if (context.step == 2) return {"code needs a closing `>` after its text", true};
      return {};
    case Construct::Image:
      return sequence_step(kImageSteps, context.step, found, "an image");
    case Construct::Link:
      return sequence_step(kLinkSteps, context.step, found, "a link");
    case Construct::LinkedItem:
      if (message == kEndOfStream) {
        std::string hint = "the `>` at ";
        hint.append(at(opening))
            .append(" starts an image or a link, but the text ends before `($` or `(%`");
        return {std::move(hint), true};
      }
      if (message == kNotLinked) {
        std::string hint = "a `>` starts ";
        hint.append(kForms).append(" and cannot stand in text");
        return {std::move(hint), false};
      }
      return {};
    case Construct::ListItem:
    case Construct::None:
      break;
  }
  if (message == kNotInline && found) return {not_inline(*found), false};
  return {};
}

}  // namespace zorvi::library

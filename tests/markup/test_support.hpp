// Helpers shared by the compiler core's unit tests: builders for document trees, trees nested a
// given number of levels deep, streams over lexed source text and readable failure output.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "markup/document.hpp"
#include "markup/lexer.hpp"
#include "markup/token_stream.hpp"

namespace zorvi::core {

namespace test {

// The display name of every token kind, indexed by its number.
inline constexpr std::array<std::string_view, 15> kTokenTypeNames = {
    "NewLine",     "Squiggly",    "BoldText",    "OpenAngle",    "LinkMarker",
    "CloseAngle",  "ItalicText",  "OpenSquare",  "UserString",   "ImageMarker",
    "UserComment", "CloseSquare", "OpenBracket", "CloseBracket", "HeadingMarker"};

inline std::string_view expected_name(TokenType type) {
  return kTokenTypeNames.at(static_cast<std::size_t>(type));
}

inline InlineElement text(std::string value) { return Text{std::move(value)}; }
inline InlineElement code(std::string value) { return Code{std::move(value)}; }
inline InlineElement image(std::string alt, std::string source) {
  return Image{std::move(alt), std::move(source)};
}
inline InlineElement link(std::string alt, std::string visible, std::string href) {
  return Link{std::move(alt), std::move(visible), std::move(href)};
}
inline InlineElement item(InlineElements children = {}) { return ListItem{std::move(children)}; }
inline InlineElement bold(InlineElements children = {}) { return Bold{std::move(children)}; }
inline InlineElement italic(InlineElements children = {}) { return Italic{std::move(children)}; }

inline Statement comment() { return Comment{}; }
inline Statement paragraph(InlineElements elements) { return Paragraph{std::move(elements)}; }
inline Statement list(InlineElements items) { return List{std::move(items)}; }
inline Statement heading(std::uint64_t level, InlineElements elements = {}) {
  return Heading{std::move(elements), level};
}

// `depth` (at least 1) levels of the kinds that `kind_at(level)` names, level 1 outermost; the
// innermost node holds `innermost` children. Built inside out, so no step recurses.
template <typename KindAt>
InlineElement nested(std::size_t depth, KindAt kind_at, InlineElements innermost = {}) {
  InlineElements inner = std::move(innermost);
  for (std::size_t level = depth; level >= 1; --level) {
    InlineElement node = kind_at(level, std::move(inner));
    inner.clear();
    inner.push_back(std::move(node));
  }
  return std::move(inner.front());
}

// `depth` ListItems, each holding the next, the innermost holding `innermost`.
inline InlineElement nested_items(std::size_t depth, InlineElements innermost = {}) {
  return nested(
      depth,
      [](std::size_t, InlineElements children) -> InlineElement {
        return ListItem{std::move(children)};
      },
      std::move(innermost));
}

// `depth` spans alternating Bold (the outermost) and Italic, the innermost empty.
inline InlineElement alternating_spans(std::size_t depth) {
  return nested(depth, [](std::size_t level, InlineElements children) -> InlineElement {
    if (level % 2 == 1) return Bold{std::move(children)};
    return Italic{std::move(children)};
  });
}

// `count` copies of `piece` end to end.
inline std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Names each case of a parameterised table by its `name` field.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// A stream over an opened source, kept alive beside it because the stream views it; read like
// the Result that open_document gives.
class SourceStream {
 public:
  explicit SourceStream(std::string source)
      : source_(std::make_unique<std::string>(std::move(source))),
        stream_(open_document(*source_)) {}
  bool ok() const { return stream_.ok(); }
  const std::string& error() const { return stream_.error(); }
  TokenStream& value() { return stream_.value(); }

 private:
  std::unique_ptr<std::string> source_;
  Result<TokenStream> stream_;
};

// A stream over the lexed tokens of `source`, opened as every pipeline opens a document.
inline SourceStream stream_of(std::string source) { return SourceStream(std::move(source)); }

// Failure output stops this many levels down, so printing a deep tree cannot overflow.
inline constexpr int kPrintDepth = 32;

inline void print_element(const InlineElement& element, std::ostream& os, int depth);

inline void print_elements(const InlineElements& elements, std::ostream& os, int depth) {
  os << '{';
  if (depth >= kPrintDepth) {
    os << "...";
  } else {
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (i > 0) os << ", ";
      print_element(elements[i], os, depth + 1);
    }
  }
  os << '}';
}

inline void print_element(const InlineElement& element, std::ostream& os, int depth) {
  std::visit(
      [&](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, Text>) {
          os << "Text(\"" << node.text << "\")";
        } else if constexpr (std::is_same_v<Node, Code>) {
          os << "Code(\"" << node.text << "\")";
        } else if constexpr (std::is_same_v<Node, Image>) {
          os << "Image(\"" << node.alt << "\", \"" << node.source << "\")";
        } else if constexpr (std::is_same_v<Node, Link>) {
          os << "Link(\"" << node.alt << "\", \"" << node.text << "\", \"" << node.href << "\")";
        } else {
          if constexpr (std::is_same_v<Node, ListItem>) os << "ListItem";
          if constexpr (std::is_same_v<Node, Bold>) os << "Bold";
          if constexpr (std::is_same_v<Node, Italic>) os << "Italic";
          print_elements(node.children, os, depth);
        }
      },
      element.value());
}

}  // namespace test

// Found by GoogleTest through argument-dependent lookup.
inline void PrintTo(TokenType type, std::ostream* os) { *os << test::expected_name(type); }

inline void PrintTo(const Token& token, std::ostream* os) {
  *os << test::expected_name(token.token_type);
  if (token.text) *os << "(\"" << *token.text << "\")";
  *os << " @" << token.start_line << ':' << token.start_column << '-' << token.end_line << ':'
      << token.end_column;
}

inline void PrintTo(const TokenView& token, std::ostream* os) {
  *os << test::expected_name(token.token_type);
  if (token.text) *os << "(\"" << *token.text << "\")";
}

inline void PrintTo(const InlineElement& element, std::ostream* os) {
  test::print_element(element, *os, 0);
}

inline void PrintTo(const Statement& statement, std::ostream* os) {
  std::visit(
      [&](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, Comment>) {
          *os << "Comment";
        } else if constexpr (std::is_same_v<Node, Paragraph>) {
          *os << "Paragraph";
          test::print_elements(node.elements, *os, 0);
        } else if constexpr (std::is_same_v<Node, List>) {
          *os << "List";
          test::print_elements(node.items, *os, 0);
        } else {
          *os << "Heading" << node.level;
          test::print_elements(node.elements, *os, 0);
        }
      },
      statement);
}

}  // namespace zorvi::core

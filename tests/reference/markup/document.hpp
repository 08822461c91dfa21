// The document tree: statements (blocks) holding inline elements that nest to any depth, and the
// sink that builds one from the parsers' reports. The tests' and fuzzers' oracle: production
// reports straight to its sinks and never builds a tree. Copying, comparing and destroying a tree
// use explicit stacks, so no depth overflows the stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "markup/document_sink.hpp"

namespace zorvi::core {

class InlineElement;

struct Text {
  std::string text;
};
struct Code {
  std::string text;
};
struct Image {
  std::string alt;
  std::string source;
};
struct Link {
  std::string alt;
  std::string text;  // the visible text
  std::string href;  // the target
};
struct ListItem {
  std::vector<InlineElement> children;
};
struct Bold {
  std::vector<InlineElement> children;
};
struct Italic {
  std::vector<InlineElement> children;
};

// The alternatives in their fixed order: Text, Code, Image, Link, ListItem, Bold, Italic.
using InlineValue = std::variant<Text, Code, Image, Link, ListItem, Bold, Italic>;

class InlineElement {
 public:
  InlineElement(Text value) : value_(std::move(value)) {}
  InlineElement(Code value) : value_(std::move(value)) {}
  InlineElement(Image value) : value_(std::move(value)) {}
  InlineElement(Link value) : value_(std::move(value)) {}
  InlineElement(ListItem value) : value_(std::move(value)) {}
  InlineElement(Bold value) : value_(std::move(value)) {}
  InlineElement(Italic value) : value_(std::move(value)) {}
  explicit InlineElement(InlineValue value) : value_(std::move(value)) {}

  InlineElement(const InlineElement& other);  // deep copy
  InlineElement(InlineElement&& other) noexcept = default;
  InlineElement& operator=(const InlineElement& other);
  InlineElement& operator=(InlineElement&& other) noexcept;
  ~InlineElement();

  const InlineValue& value() const { return value_; }
  InlineValue& value() { return value_; }
  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(value_);
  }
  template <typename T>
  const T& as() const {
    return std::get<T>(value_);
  }

  // The child list of a ListItem, Bold or Italic; null for the other alternatives.
  const std::vector<InlineElement>* children() const {
    if (const auto* item = std::get_if<ListItem>(&value_)) return &item->children;
    if (const auto* bold = std::get_if<Bold>(&value_)) return &bold->children;
    if (const auto* italic = std::get_if<Italic>(&value_)) return &italic->children;
    return nullptr;
  }
  std::vector<InlineElement>* children() {
    return const_cast<std::vector<InlineElement>*>(std::as_const(*this).children());
  }

  friend bool operator==(const InlineElement& a, const InlineElement& b);

 private:
  InlineValue value_;
};

using InlineElements = std::vector<InlineElement>;

struct Comment {
  friend bool operator==(const Comment&, const Comment&) = default;
};
struct Paragraph {
  InlineElements elements;
  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};
struct List {
  InlineElements items;
  friend bool operator==(const List&, const List&) = default;
};
struct Heading {
  InlineElements elements;
  std::uint64_t level = 1;
  friend bool operator==(const Heading&, const Heading&) = default;
};

// The alternatives in their fixed order: Comment, Paragraph, List, Heading. Copies are deep.
using Statement = std::variant<Comment, Paragraph, List, Heading>;

// Builds the document tree from the parsers' reports. Elements reported outside any statement
// collect in `loose_elements`.
class TreeBuilder final : public DocumentSink {
 public:
  std::vector<Statement> statements;
  InlineElements loose_elements;

  void open_statement(StatementKind kind, std::uint64_t heading_level) override;
  void close_statement() override;
  void open_container(ContainerKind kind) override;
  void close_container() override;
  void text(std::string_view text) override;
  void code(std::string_view text) override;
  void image(std::string_view alt, std::string_view source) override;
  void link(std::string_view alt, std::string_view text, std::string_view href) override;

 private:
  struct OpenContainer {
    ContainerKind kind;
    InlineElements children;
  };
  InlineElements& destination();

  bool in_statement_ = false;
  StatementKind statement_kind_ = StatementKind::Comment;
  std::uint64_t heading_level_ = 0;
  InlineElements statement_elements_;
  std::vector<OpenContainer> open_;  // innermost last
};

}  // namespace zorvi::core

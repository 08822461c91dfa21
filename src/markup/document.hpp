// The document tree: statements (blocks) holding inline elements that nest to any depth.
// Copying, comparing and destroying a tree use explicit stacks, so no depth overflows the call
// stack.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zorvi {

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
  const std::vector<InlineElement>* children() const;
  std::vector<InlineElement>* children();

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

}  // namespace zorvi

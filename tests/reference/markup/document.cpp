// Deep copy, equality and destruction of inline elements, each with an explicit stack: a tree
// nested a million levels deep must not overflow the call stack.
#include "markup/document.hpp"

#include <type_traits>
#include <utility>

namespace zorvi::core {
namespace {

// Picks out the node types that own a child list; the copy below treats every other type as a
// leaf.
template <typename T>
constexpr bool holds_children =
    std::is_same_v<T, ListItem> || std::is_same_v<T, Bold> || std::is_same_v<T, Italic>;

// A copy of the node alone: containers get an empty child list with room for the children.
InlineValue copy_without_children(const InlineValue& value) {
  return std::visit(
      [](const auto& node) -> InlineValue {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (holds_children<Node>) {
          Node copy;
          // The reservation is what keeps the copy constructor correct: it stores pointers to
          // elements of this list, and a reallocation would leave them dangling.
          copy.children.reserve(node.children.size());
          return copy;
        } else {
          return node;
        }
      },
      value);
}

// Compares two nodes without descending. Containers match here when their child counts do; the
// children themselves are left to operator==. The index test comes first so that std::get below
// cannot throw.
bool same_node(const InlineValue& a, const InlineValue& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&b](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        const auto& other = std::get<Node>(b);
        if constexpr (std::is_same_v<Node, Text> || std::is_same_v<Node, Code>) {
          return node.text == other.text;
        } else if constexpr (std::is_same_v<Node, Image>) {
          return node.alt == other.alt && node.source == other.source;
        } else if constexpr (std::is_same_v<Node, Link>) {
          return node.alt == other.alt && node.text == other.text && node.href == other.href;
        } else {
          return node.children.size() == other.children.size();
        }
      },
      a);
}

}  // namespace

InlineElement::InlineElement(const InlineElement& other)
    : value_(copy_without_children(other.value_)) {
  // Each pending pair is a node whose copy still lacks its children. A copy's child list is
  // reserved to its final size, so the pointers taken into it stay valid.
  std::vector<std::pair<const InlineElement*, InlineElement*>> pending;
  if (other.children() && !other.children()->empty()) pending.emplace_back(&other, this);
  while (!pending.empty()) {
    // The pair is copied out, not referenced, because pop_back destroys the stack's entry.
    const auto [from, to] = pending.back();
    pending.pop_back();
    const std::vector<InlineElement>& from_children = *from->children();
    std::vector<InlineElement>& to_children = *to->children();
    for (const InlineElement& child : from_children) {
      // Each child arrives with its leaf data complete but its own list empty. For a Bold holding
      // an Italic holding a Text, the first round adds an empty Italic and queues it, and the
      // second round adds the Text.
      to_children.push_back(InlineElement(copy_without_children(child.value_)));
    }
    for (std::size_t i = 0; i < from_children.size(); ++i) {
      const auto* grandchildren = from_children[i].children();
      // Leaves and empty containers are already complete, so only nodes with something left to
      // copy are queued.
      if (grandchildren && !grandchildren->empty()) {
        pending.emplace_back(&from_children[i], &to_children[i]);
      }
    }
  }
}

InlineElement& InlineElement::operator=(const InlineElement& other) {
  // The full copy is made before the old value is released. Assigning from an element inside this
  // one's own tree therefore works, and an exception while copying leaves this element unchanged.
  if (this != &other) *this = InlineElement(other);
  return *this;
}

InlineElement& InlineElement::operator=(InlineElement&& other) noexcept {
  // The old value's children are destroyed by their own iterative destructors.
  value_ = std::move(other.value_);
  return *this;
}

InlineElement::~InlineElement() {
  std::vector<InlineElement>* own = children();
  if (own == nullptr) return;
  // Children without children of their own are destroyed by the vector, one level deep;
  // anything deeper is flattened onto a stack first.
  bool deeper = false;
  // One child with children of its own is enough to need flattening; the common shallow case
  // returns without allocating a stack.
  for (const InlineElement& child : *own) {
    const auto* grandchildren = child.children();
    if (grandchildren && !grandchildren->empty()) {
      deeper = true;
      break;
    }
  }
  if (!deeper) return;
  // Moving the list out leaves this element without children, so the member destruction that
  // follows this body has nothing to recurse into.
  std::vector<InlineElement> pending = std::move(*own);
  while (!pending.empty()) {
    InlineElement last = std::move(pending.back());
    pending.pop_back();
    if (std::vector<InlineElement>* descendants = last.children()) {
      // Descendants move to the stack before their parent dies. When `last` goes out of scope its
      // list is empty and its destructor returns early, so call depth stays constant however deep
      // the tree is.
      for (InlineElement& descendant : *descendants) pending.push_back(std::move(descendant));
      descendants->clear();
    }
  }
}

bool operator==(const InlineElement& a, const InlineElement& b) {
  // Holds the pairs still to be compared. They are taken from the back, so the order of comparison
  // is not document order, which does not affect the result.
  std::vector<std::pair<const InlineElement*, const InlineElement*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (!same_node(x->value_, y->value_)) return false;
    if (const auto* x_children = x->children()) {
      // same_node has just shown that both nodes have the same type and the same number of
      // children, so this pointer is not null and one index serves both lists.
      const auto& y_children = *y->children();
      for (std::size_t i = 0; i < x_children->size(); ++i) {
        pending.emplace_back(&(*x_children)[i], &y_children[i]);
      }
    }
  }
  return true;
}

// New nodes go to the innermost open container, else to the open statement, else to the loose
// elements. The reference must be used at once, since opening or closing a container can
// invalidate it.
InlineElements& TreeBuilder::destination() {
  if (!open_.empty()) return open_.back().children;
  return in_statement_ ? statement_elements_ : loose_elements;
}

// Kind and level are only remembered here; the statement itself is appended by close_statement,
// once its elements are known.
void TreeBuilder::open_statement(StatementKind kind, std::uint64_t heading_level) {
  in_statement_ = true;
  statement_kind_ = kind;
  heading_level_ = heading_level;
  statement_elements_.clear();
}

void TreeBuilder::close_statement() {
  in_statement_ = false;
  switch (statement_kind_) {
    case StatementKind::Comment:
      statements.emplace_back(Comment{});
      break;
    case StatementKind::Paragraph:
      statements.emplace_back(Paragraph{std::move(statement_elements_)});
      break;
    case StatementKind::List:
      statements.emplace_back(List{std::move(statement_elements_)});
      break;
    case StatementKind::Heading:
      statements.emplace_back(Heading{std::move(statement_elements_), heading_level_});
      break;
  }
  // A moved-from list is only guaranteed to be valid, so it is replaced by a fresh one for the
  // next statement.
  statement_elements_ = InlineElements();
}

// The container collects its children on the stack and joins the tree only when it is closed, so
// nested nodes are finished from the inside out.
void TreeBuilder::open_container(ContainerKind kind) { open_.push_back(OpenContainer{kind, {}}); }

void TreeBuilder::close_container() {
  // Needs a matching open_container before it, because taking the back of an empty stack is
  // undefined.
  OpenContainer closed = std::move(open_.back());
  open_.pop_back();
  // The closed container must be off the stack by now, or destination() would return its own child
  // list instead of its parent's. With Italic open inside Bold, closing Italic appends it to
  // Bold's children.
  InlineElements& parent = destination();
  switch (closed.kind) {
    case ContainerKind::ListItem:
      parent.emplace_back(ListItem{std::move(closed.children)});
      break;
    case ContainerKind::Bold:
      parent.emplace_back(Bold{std::move(closed.children)});
      break;
    case ContainerKind::Italic:
      parent.emplace_back(Italic{std::move(closed.children)});
      break;
  }
}

// The views are copied into owned strings here and in the three functions below, so the tree does
// not depend on the source text staying alive.
void TreeBuilder::text(std::string_view text) {
  destination().emplace_back(Text{std::string(text)});
}

void TreeBuilder::code(std::string_view text) {
  destination().emplace_back(Code{std::string(text)});
}

void TreeBuilder::image(std::string_view alt, std::string_view source) {
  destination().emplace_back(Image{std::string(alt), std::string(source)});
}

void TreeBuilder::link(std::string_view alt, std::string_view text, std::string_view href) {
  destination().emplace_back(Link{std::string(alt), std::string(text), std::string(href)});
}

}  // namespace zorvi::core

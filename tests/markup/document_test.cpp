// Unit tests of the document tree: construction, deep copy, copy assignment, equality and
// destruction, for small trees and for trees nested a million levels deep.
#include "markup/document.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support.hpp"

namespace zorvi::core {
namespace {

using test::bold;
using test::code;
using test::image;
using test::italic;
using test::item;
using test::link;
using test::text;

// A walk that recursed once per level would need a million stack frames, more than a usual thread
// stack holds, so copying, comparing and destroying such trees has to work without that.
constexpr std::size_t kDeep = 1000000;

// The innermost node of a chain where every node has at most one child.
InlineElement& innermost(InlineElement& root) {
  InlineElement* node = &root;
  // children() is null for an element that cannot hold children, such as text, and points to an
  // empty vector for an empty container; both end the walk. Null is tested first because the
  // second test dereferences the pointer.
  while (node->children() != nullptr && !node->children()->empty()) {
    node = &node->children()->front();
  }
  return *node;
}

// Counts nodes, the root included, so a lone text has depth 1 and bold({italic({text("x")})}) has
// 3. It follows first children, so side branches do not count.
std::size_t chain_depth(const InlineElement& root) {
  std::size_t depth = 1;
  const InlineElement* node = &root;
  while (node->children() != nullptr && !node->children()->empty()) {
    node = &node->children()->front();
    ++depth;
  }
  return depth;
}

TEST(InlineElement, DeepCopySurvivesTheOriginal) {
  auto original = std::make_unique<InlineElement>(bold({italic({text("x")})}));
  const InlineElement copy = *original;
  EXPECT_EQ(copy, *original);
  // Destroys the original before the copy is read; a copy that still pointed into it would now
  // read freed memory.
  original.reset();
  ASSERT_TRUE(copy.is<Bold>());
  ASSERT_EQ(copy.as<Bold>().children.size(), 1u);
  const InlineElement& inner = copy.as<Bold>().children[0];
  ASSERT_TRUE(inner.is<Italic>());
  ASSERT_EQ(inner.as<Italic>().children.size(), 1u);
  EXPECT_EQ(inner.as<Italic>().children[0], text("x"));
}

TEST(InlineElement, CopySharesNothingWithTheOriginal) {
  const InlineElement original = item({bold({text("x"), link("a", "b", "c")}), code("y")});
  InlineElement copy = original;
  // Child 0 of the item is the bold, and child 1 of that, after "x", is the link. A change two
  // levels down tells a deep copy from one that duplicates just the top vector.
  std::get<Link>((*copy.children())[0].children()->at(1).value()).href = "changed";
  EXPECT_NE(copy, original);
  EXPECT_EQ(original, item({bold({text("x"), link("a", "b", "c")}), code("y")}));
}

TEST(InlineElement, EmptyListItemCopiesToEmptyListItem) {
  const InlineElement original = item();
  const InlineElement copy = original;
  ASSERT_TRUE(copy.is<ListItem>());
  // The empty child vector must still be there: a null would make the copy look like an element
  // that holds no children at all.
  ASSERT_NE(copy.children(), nullptr);
  EXPECT_TRUE(copy.children()->empty());
  EXPECT_EQ(copy, original);
}

TEST(InlineElement, CopyAssignmentReplacesTheValue) {
  const InlineElement source = italic({text("a"), image("b", "c")});
  InlineElement target = link("x", "y", "z");
  target = source;
  EXPECT_EQ(target, source);
  target.children()->push_back(text("more"));
  EXPECT_EQ(source, italic({text("a"), image("b", "c")}));

  // An assignment that freed the target before copying would destroy its own source here.
  const InlineElement& alias = target;
  target = alias;  // assignment to itself keeps the value
  EXPECT_EQ(target, italic({text("a"), image("b", "c"), text("more")}));
}

TEST(InlineElement, CopyAssignmentFromOwnDescendant) {
  InlineElement outer = bold({italic({text("x"), code("y")}), text("z")});
  // The right side refers into the tree that is being replaced. Its value has to be copied out
  // before the old tree is destroyed, or the source would be gone halfway.
  outer = outer.children()->front();
  EXPECT_EQ(outer, italic({text("x"), code("y")}));
}

TEST(InlineElement, MoveKeepsTheTree) {
  InlineElement source = bold({italic({text("x")})});
  InlineElement moved = std::move(source);
  EXPECT_EQ(moved, bold({italic({text("x")})}));
  InlineElement target = text("old");
  target = std::move(moved);
  EXPECT_EQ(target, bold({italic({text("x")})}));
}

TEST(InlineElement, EqualityComparesKindFieldsAndChildrenInOrder) {
  struct Pair {
    const char* what;
    InlineElement a;
    InlineElement b;
  };
  // text("") and code("") hold the same string, so only the kind tells them apart, and item()
  // against item({text("")}) shows that an empty text still counts as a child.
  const std::vector<Pair> unequal = {
      {"text vs code", text("a"), code("a")},
      {"empty text vs empty code", text(""), code("")},
      {"text content", text("a"), text("b")},
      {"text trailing space", text("a"), text("a ")},
      {"image fields swapped", image("a", "b"), image("b", "a")},
      {"link text vs href", link("a", "b", "c"), link("a", "c", "b")},
      {"link alt", link("x", "b", "c"), link("a", "b", "c")},
      {"bold vs italic", bold(), italic()},
      {"bold vs list item", bold(), item()},
      {"child count", bold({text("a")}), bold({text("a"), text("a")})},
      {"child order", bold({text("a"), text("b")}), bold({text("b"), text("a")})},
      {"grandchild", bold({italic({text("a")})}), bold({italic({text("b")})})},
      {"empty vs one child", item(), item({text("")})},
  };
  for (const Pair& p : unequal) {
    // Both orders are tried, as a comparison that walked only the left side's children could
    // accept a longer right side, such as bold({a}) against bold({a, a}).
    EXPECT_FALSE(p.a == p.b) << p.what;
    EXPECT_FALSE(p.b == p.a) << p.what;
  }
  const std::vector<Pair> equal = {
      {"text", text("a"), text("a")},
      {"image", image("a", "b"), image("a", "b")},
      {"link", link("a", "b", "c"), link("a", "b", "c")},
      {"nested", item({bold({italic({code("c")})}), text("t")}),
       item({bold({italic({code("c")})}), text("t")})},
  };
  for (const Pair& p : equal) EXPECT_TRUE(p.a == p.b) << p.what;
}

TEST(Statement, CopiesAreDeepAndKeepTheLevel) {
  const Statement h7 = test::heading(7, {text(" x"), bold({text("y")})});
  Statement copy = h7;
  ASSERT_TRUE(std::holds_alternative<Heading>(copy));
  EXPECT_EQ(std::get<Heading>(copy).level, 7u);
  EXPECT_EQ(copy, h7);
  // elements[1] is the bold after " x"; emptying it in the copy must leave the y in h7.
  std::get<Heading>(copy).elements[1].children()->clear();
  EXPECT_NE(copy, h7);
  EXPECT_EQ(std::get<Heading>(h7).elements[1], bold({text("y")}));

  const Statement l = test::list({item({text("a")}), item()});
  Statement list_copy = l;
  EXPECT_EQ(list_copy, l);
  std::get<List>(list_copy).items[0].children()->front() = code("a");
  EXPECT_EQ(l, test::list({item({text("a")}), item()}));

  EXPECT_EQ(Statement{test::comment()}, test::comment());
  EXPECT_NE(test::heading(1, {text("a")}), test::heading(2, {text("a")}));
  EXPECT_NE(test::paragraph({text("a")}), test::heading(1, {text("a")}));
  EXPECT_NE(test::paragraph({text("a")}), test::list({text("a")}));
  // Pins the order of the alternatives in Statement: Paragraph stands at index 1 and Heading at 3,
  // so reordering them fails here.
  EXPECT_EQ(Statement{test::paragraph({text("a")})}.index(), 1u);
  EXPECT_EQ(Statement{test::heading(3)}.index(), 3u);
}

TEST(DeepTree, MillionAlternatingSpansCopyCompareAndDestroy) {
  // The optional lets reset() destroy the original in the middle of the test while the copy lives
  // on.
  std::optional<InlineElement> original = test::alternating_spans(kDeep);
  ASSERT_EQ(chain_depth(*original), kDeep);
  InlineElement copy = *original;
  EXPECT_TRUE(copy == *original);
  EXPECT_EQ(chain_depth(copy), kDeep);
  // kDeep is even, so the right side is false: the spans alternate from bold at level 1, which
  // makes level 1,000,000 italic.
  EXPECT_TRUE(innermost(copy).is<Bold>() == (kDeep % 2 == 1));

  innermost(copy).children()->push_back(text("leaf"));
  EXPECT_FALSE(copy == *original);
  EXPECT_TRUE(innermost(*original).children()->empty());

  original.reset();
  EXPECT_EQ(chain_depth(copy), kDeep + 1);
  EXPECT_EQ(innermost(copy), text("leaf"));
}

TEST(DeepTree, MillionListItemsDifferingOnlyAtTheBottom) {
  // The two texts have equal length and differ in their last letter, a million levels down, so
  // nothing near the top can settle the comparison.
  const InlineElement a = test::nested_items(kDeep, {text("deep")});
  const InlineElement b = test::nested_items(kDeep, {text("deeq")});
  const InlineElement shorter = test::nested_items(kDeep - 1, {text("deep")});
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a == shorter);
  EXPECT_TRUE(a == test::nested_items(kDeep, {text("deep")}));
}

TEST(DeepTree, MillionLevelStatementsCopyAssignAndMove) {
  const Statement original = test::paragraph({test::alternating_spans(kDeep), text("tail")});
  Statement copy = original;
  EXPECT_TRUE(copy == original);

  // The target already holds a million-level tree, so the assignment has to tear that one down as
  // well as copy the new one.
  Statement target = test::list({test::nested_items(kDeep)});
  target = copy;
  EXPECT_TRUE(target == original);

  Statement moved = std::move(copy);
  EXPECT_TRUE(moved == original);

  InlineElement element = test::nested_items(kDeep);
  element = test::alternating_spans(kDeep);
  EXPECT_TRUE(element == std::get<Paragraph>(original).elements[0]);
}

}  // namespace
}  // namespace zorvi::core

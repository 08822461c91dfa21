// The walk: every node kind with its source range, heading levels, the texts of leaves, a
// million levels of nesting, a callback that stops it, recovery after errors, and exceptions
// thrown by a C++ visitor.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zorvi/zorvi.h"
#include "zorvi/zorvi.hpp"

namespace {

const char* kind_name(zorvi::NodeKind kind) {
  static const char* const names[] = {"paragraph", "heading", "list", "comment", "item", "bold",
                                      "italic",    "text",    "code", "image",   "link"};
  return names[static_cast<int>(kind)];
}

// Records each node as its kind and the source it covers, and each leave as "/kind"; a node is
// left with the range it was entered with.
struct Recorder {
  std::string_view source;
  std::vector<std::string> events;
  int depth = 0;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;

  void enter(const zorvi::Node& node) {
    ++depth;
    ranges.emplace_back(node.begin, node.end);
    ASSERT_LE(node.begin, node.end);
    ASSERT_LE(node.end, source.size());
    std::string event = kind_name(node.kind);
    if (node.kind == zorvi::NodeKind::heading) event += std::to_string(node.heading_level);
    event += " '" + std::string(source.substr(node.begin, node.end - node.begin)) + "'";
    if (!node.text.empty() && node.kind != zorvi::NodeKind::text) {
      event += " text '" + std::string(node.text) + "'";
    }
    if (!node.alt.empty()) event += " alt '" + std::string(node.alt) + "'";
    if (!node.target.empty()) event += " target '" + std::string(node.target) + "'";
    events.push_back(event);
  }
  void leave(const zorvi::Node& node) {
    --depth;
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.back(), std::make_pair(node.begin, node.end));
    ranges.pop_back();
    events.push_back(std::string("/") + kind_name(node.kind));
  }
};

std::vector<std::string> walk_events(std::string_view source, zorvi::Walked* walked = nullptr,
                                     bool recover = false) {
  Recorder recorder{source, {}, 0, {}};
  zorvi::Options options;
  options.recover = recover;
  const zorvi::Walked result = zorvi::walk(source, recorder, options);
  EXPECT_EQ(recorder.depth, 0) << "every entered node is left";
  if (walked) *walked = result;
  return recorder.events;
}

TEST(Walk, EveryKindWithItsRange) {
  const std::string source =
      "<3 Title\n# note\nSome _bold_ and *it* <c>.\n~ a\n~ >(%[d][t][h])<\n>($[A][c.png])<\n";
  zorvi::Walked walked;
  const std::vector<std::string> want = {
      "heading1 '<3 Title'",
      "text ' Title'",
      "/text",
      "/heading",
      "comment '# note' text '# note'",
      "/comment",
      "paragraph 'Some _bold_ and *it* <c>.'",
      "text 'Some '",
      "/text",
      "bold '_bold_'",
      "text 'bold'",
      "/text",
      "/bold",
      "text ' and '",
      "/text",
      "italic '*it*'",
      "text 'it'",
      "/text",
      "/italic",
      "text ' '",
      "/text",
      "code '<c>' text 'c'",
      "/code",
      "text '.'",
      "/text",
      "/paragraph",
      "list '~ a\n~ >(%[d][t][h])<'",
      "item '~ a'",
      "text ' a'",
      "/text",
      "/item",
      "item '~ >(%[d][t][h])<'",
      "text ' '",
      "/text",
      "link '>(%[d][t][h])<' text 't' alt 'd' target 'h'",
      "/link",
      "/item",
      "/list",
      "paragraph '>($[A][c.png])<'",
      "image '>($[A][c.png])<' alt 'A' target 'c.png'",
      "/image",
      "/paragraph",
  };
  EXPECT_EQ(walk_events(source, &walked), want);
  EXPECT_TRUE(walked.ok());
}

TEST(Walk, RangesAtLineEndsAndTheEndOfTheSource) {
  // Headings count their markers; a paragraph stops before a '~' on its line; a span cut off by
  // the end runs to it; CRLF ends are outside statements and items; a heading goes on after a
  // nested item consumed its line break.
  EXPECT_EQ(walk_events("<3<3<3 x"),
            (std::vector<std::string>{"heading3 '<3<3<3 x'", "text ' x'", "/text", "/heading"}));
  EXPECT_EQ(walk_events("*a*~b\r\n"),
            (std::vector<std::string>{"paragraph '*a*'", "italic '*a*'", "text 'a'", "/text",
                                      "/italic", "/paragraph", "list '~b'", "item '~b'", "text 'b'",
                                      "/text", "/item", "/list"}));
  EXPECT_EQ(walk_events("_x"), (std::vector<std::string>{"paragraph '_x'", "bold '_x'", "text 'x'",
                                                         "/text", "/bold", "/paragraph"}));
  EXPECT_EQ(walk_events("<3 _x_~y\nz\n"),
            (std::vector<std::string>{"heading1 '<3 _x_~y\nz'", "text ' '", "/text", "bold '_x_'",
                                      "text 'x'", "/text", "/bold", "item '~y'", "text 'y'",
                                      "/text", "/item", "text 'z'", "/text", "/heading"}));
}

TEST(Walk, AMillionLevels) {
  constexpr std::size_t kDeep = 1000000;
  const std::string source = std::string(kDeep, '~') + "x";
  struct Counter {
    std::size_t entered = 0, left = 0, depth = 0, deepest = 0, outermost_end = 0;
    void enter(const zorvi::Node& node) {
      if (node.kind == zorvi::NodeKind::list_item && depth == 1) outermost_end = node.end;
      ++entered;
      deepest = std::max(deepest, ++depth);
    }
    void leave(const zorvi::Node&) {
      ++left;
      --depth;
    }
  } counter;
  EXPECT_TRUE(zorvi::walk(source, counter).ok());
  EXPECT_EQ(counter.entered, kDeep + 2);  // the list, its items and the text
  EXPECT_EQ(counter.left, counter.entered);
  EXPECT_EQ(counter.deepest, kDeep + 2);
  EXPECT_EQ(counter.outermost_end, source.size());
}

// A statement with more nodes than the walk keeps sends it to two passes, which must go on from
// the statement it had reached: the walk of the whole is the walks of its parts, in order.
TEST(Walk, AStatementTooLargeToKeepIsWalkedFromWhereTheWalkWas) {
  const std::string small = "a _b_ *c*\n\n~ d\n~ e *f*\n\n# note\n";
  std::string large;
  for (int span = 0; span < 8000; ++span) large += span % 2 ? "_x_ " : "*y* <z> ";
  large += "\n\n";
  std::vector<std::string> want = walk_events(small);
  for (const std::string& part : {large, small}) {
    const std::vector<std::string> events = walk_events(part);
    want.insert(want.end(), events.begin(), events.end());
  }
  EXPECT_EQ(walk_events(small + large + small), want);

  // Stopped inside it, the walk leaves every node it entered and stops there.
  struct StopAtTheTenthCode {
    int codes = 0, depth = 0;
    bool enter(const zorvi::Node& node) {
      ++depth;
      return node.kind != zorvi::NodeKind::code || ++codes < 10;
    }
    void leave(const zorvi::Node&) { --depth; }
  } visitor;
  const zorvi::Walked walked = zorvi::walk(small + large + small, visitor);
  EXPECT_TRUE(walked.stopped);
  EXPECT_EQ(visitor.depth, 0);
  EXPECT_EQ(visitor.codes, 10);
}

// A walker without a leave callback is walked without keeping leaves: it must see the nodes a
// full walker enters, with the same ranges, also past errors, a statement too large to keep and a
// stop.
TEST(Walk, AWalkerThatOnlyEntersSeesWhatAFullWalkerEnters) {
  struct EnterOnly {
    Recorder recorder;
    int stop_at = -1;  // the entered node that stops the walk, if any
    bool enter(const zorvi::Node& node) {
      recorder.enter(node);
      return static_cast<int>(recorder.events.size()) != stop_at;
    }
  };
  struct Full {
    EnterOnly entering;
    bool enter(const zorvi::Node& node) { return entering.enter(node); }
    void leave(const zorvi::Node&) {}
  };
  std::string large;
  for (int span = 0; span < 8000; ++span) large += span % 2 ? "_x_ " : "*y* <z> ";
  const std::string small = "<3<3 a _b_ *c*\n\n~ d\n~ e *f*\n\n# note\n[](x)(y)[z] >($[p][q])<\n";
  const std::vector<std::string> sources = {small, small + large + "\n\n" + small,
                                            "a ]\nb _c\nd\n" + small, large + "\n"};
  for (const std::string& source : sources) {
    for (const int stop_at : {-1, 3, 9000}) {
      for (const bool recover : {false, true}) {
        SCOPED_TRACE(std::to_string(source.size()) + " bytes, stop at " + std::to_string(stop_at));
        zorvi::Options options;
        options.recover = recover;
        EnterOnly entering{{source, {}, 0, {}}, stop_at};
        Full full{{{source, {}, 0, {}}, stop_at}};
        const zorvi::Walked only = zorvi::walk(source, entering, options);
        const zorvi::Walked both = zorvi::walk(source, full, options);
        EXPECT_EQ(entering.recorder.events, full.entering.recorder.events);
        EXPECT_EQ(only.stopped, both.stopped);
        EXPECT_EQ(only.error.has_value(), both.error.has_value());
      }
    }
  }
}

TEST(Walk, ACallbackStopsItAndEveryEnteredNodeIsLeft) {
  const std::string source = "_a *b* c_\nnext\n";
  struct StopAtB {
    std::vector<std::string> events;
    int depth = 0;
    bool enter(const zorvi::Node& node) {
      ++depth;
      events.push_back(kind_name(node.kind));
      return node.text != "b";
    }
    void leave(const zorvi::Node& node) {
      --depth;
      events.push_back(std::string("/") + kind_name(node.kind));
    }
  } visitor;
  const zorvi::Walked walked = zorvi::walk(source, visitor);
  EXPECT_TRUE(walked.stopped);
  EXPECT_FALSE(walked.error);
  EXPECT_EQ(visitor.depth, 0);
  EXPECT_EQ(visitor.events,
            (std::vector<std::string>{"paragraph", "bold", "text", "/text", "italic", "text",
                                      "/text", "/italic", "/bold", "/paragraph"}));
}

int stop_with_seven(const zorvi_node* node, void*) { return node->kind == ZORVI_NODE_TEXT ? 7 : 0; }
int stop_with_minus_four(const zorvi_node* node, void*) {
  return node->kind == ZORVI_NODE_TEXT ? ZORVI_WALK_NO_MEMORY : 0;
}

TEST(Walk, TheCApiGivesTheStoppingValueOrACodeOfItsOwn) {
  zorvi_walker walker{};
  walker.abi_version = ZORVI_WALKER_ABI_VERSION;
  walker.enter = stop_with_seven;
  const char ok[] = "a\n";
  zorvi_result* failure = nullptr;
  EXPECT_EQ(zorvi_walk(ok, 2, 0, &walker, nullptr, &failure), 7);
  EXPECT_EQ(failure, nullptr);

  // A negative stop value cannot pass for one of the walk's own codes.
  walker.enter = stop_with_minus_four;
  EXPECT_EQ(zorvi_walk(ok, 2, 0, &walker, nullptr, &failure), ZORVI_WALK_STOPPED);

  const char broken[] = "]";
  EXPECT_EQ(zorvi_walk(broken, 1, 0, &walker, nullptr, &failure), ZORVI_WALK_TEXT_ERROR);
  ASSERT_NE(failure, nullptr);
  EXPECT_STREQ(zorvi_result_message(failure), "Expected an inline element.");
  zorvi_result_free(failure);

  EXPECT_EQ(zorvi_walk(ok, 2, 0, nullptr, nullptr, &failure), ZORVI_WALK_NO_WALKER);
  EXPECT_EQ(failure, nullptr);
  walker.abi_version = ZORVI_WALKER_ABI_VERSION + 1;
  EXPECT_EQ(zorvi_walk(ok, 2, 0, &walker, nullptr, &failure), ZORVI_WALK_ABI_MISMATCH);
  EXPECT_EQ(failure, nullptr);
}

TEST(Walk, RangesNeverIncludeALineBreak) {
  // A comment under CR LF ends before its carriage return, as does one at the end of the source;
  // a list item, and its list, that ends after a nested item ends where that item's text does.
  EXPECT_EQ(walk_events("a\r\n# c\r\nb"),
            (std::vector<std::string>{"paragraph 'a'", "text 'a'", "/text", "/paragraph",
                                      "comment '# c' text '# c'", "/comment", "paragraph 'b'",
                                      "text 'b'", "/text", "/paragraph"}));
  EXPECT_EQ(walk_events("# c\r"),
            (std::vector<std::string>{"comment '# c' text '# c'", "/comment"}));
  EXPECT_EQ(walk_events("~ a *b*~ c\n\nz"),
            (std::vector<std::string>{"list '~ a *b*~ c'", "item '~ a *b*~ c'", "text ' a '",
                                      "/text", "italic '*b*'", "text 'b'", "/text", "/italic",
                                      "item '~ c'", "text ' c'", "/text", "/item", "/item", "/list",
                                      "paragraph 'z'", "text 'z'", "/text", "/paragraph"}));
  // Nor does a node that an error leaves open after a nested item took its line break.
  EXPECT_EQ(walk_events("_~a\n]"),
            (std::vector<std::string>{"paragraph '_~a'", "bold '_~a'", "item '~a'", "text 'a'",
                                      "/text", "/item", "/bold", "/paragraph"}));
  EXPECT_EQ(
      walk_events("_~~a\r\n\r\n"),
      (std::vector<std::string>{"paragraph '_~~a'", "bold '_~~a'", "item '~~a'", "item '~a'",
                                "text 'a'", "/text", "/item", "/item", "/bold", "/paragraph"}));
}

// A callback of the C API that throws, as a C++ program's might: the walk stops and every node
// entered is left.
struct ThrowCount {
  int entered = 0;
  int left = 0;
};
int throw_at_text(const zorvi_node* node, void* data) {
  ++static_cast<ThrowCount*>(data)->entered;
  if (node->kind == ZORVI_NODE_TEXT) throw std::runtime_error("callback failed");
  return 0;
}
int count_leave(const zorvi_node*, void* data) {
  ++static_cast<ThrowCount*>(data)->left;
  return 0;
}

TEST(Walk, ACallbackThatThrowsThroughTheCApiStopsItAndEveryEnteredNodeIsLeft) {
  const zorvi_walker walker{ZORVI_WALKER_ABI_VERSION, throw_at_text, count_leave};
  ThrowCount counts;
  const char source[] = "_*x*_\n";
  EXPECT_EQ(zorvi_walk(source, sizeof source - 1, 0, &walker, &counts, nullptr),
            ZORVI_WALK_STOPPED);
  EXPECT_EQ(counts.entered, 4);  // paragraph, bold, italic, text
  EXPECT_EQ(counts.left, 4);
}

TEST(Walk, AnErrorLeavesTheOpenNodesAtItsOffset) {
  zorvi::Walked walked;
  EXPECT_EQ(walk_events("a _b\nc\n", &walked),
            (std::vector<std::string>{"paragraph 'a _b'", "text 'a '", "/text", "bold '_b'",
                                      "text 'b'", "/text", "/bold", "/paragraph"}));
  ASSERT_TRUE(walked.error);
  EXPECT_EQ(walked.error->position.offset, 4u);
  ASSERT_TRUE(walked.error->hint);
}

TEST(Walk, RecoveryResumesOnTheNextLine) {
  zorvi::Walked walked;
  EXPECT_EQ(walk_events("a ]\nb _c\nd\n", &walked, true),
            (std::vector<std::string>{"paragraph 'a '", "text 'a '", "/text", "/paragraph",
                                      "paragraph 'b _c'", "text 'b '", "/text", "bold '_c'",
                                      "text 'c'", "/text", "/bold", "/paragraph", "paragraph 'd'",
                                      "text 'd'", "/text", "/paragraph"}));
  ASSERT_TRUE(walked.error);
  EXPECT_EQ(walked.error->position.offset, 2u);  // the first error, as compile reports it
}

TEST(Walk, SourcesThatFailWholeGiveNoNode) {
  for (const std::string& source : {std::string(), std::string("\n\n"), std::string("a\xff")}) {
    zorvi::Walked walked;
    EXPECT_TRUE(walk_events(source, &walked).empty());
    EXPECT_TRUE(walked.error);
  }
}

TEST(Walk, AnExceptionFromTheVisitorIsRethrown) {
  struct Throwing {
    int depth = 0;
    void enter(const zorvi::Node& node) {
      ++depth;
      if (node.kind == zorvi::NodeKind::text) throw std::runtime_error("visitor failed");
    }
    void leave(const zorvi::Node&) { --depth; }
  } visitor;
  EXPECT_THROW(zorvi::walk("_a_\n", visitor), std::runtime_error);
  EXPECT_EQ(visitor.depth, 0);
}

}  // namespace

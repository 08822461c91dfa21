// zorvi_walk. A walk parses the source once and hands each statement's nodes to the callbacks
// when the statement ends, when every node in it, complete with its range, is known. A statement
// too large to keep whole, such as one nested a million levels deep, sends the walk to two passes
// of the parser over the source: the first records where every statement, list item and span
// ends, in the order they open; the second hands each node to the callbacks as it opens. Open
// nodes then live on explicit stacks of one word a level, so a walk costs a few words a level of
// nesting and no depth reaches the call stack.
#include <cstdint>
#include <deque>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "library/document_run.hpp"
#include "library/result.hpp"

namespace {

using zorvi::core::ContainerKind;
using zorvi::core::StatementKind;
using zorvi::core::TokenCursor;
using zorvi::core::TokenType;
namespace grammar = zorvi::core::grammar;

zorvi_node_kind node_kind(StatementKind kind) {
  switch (kind) {
    case StatementKind::Comment:
      return ZORVI_NODE_COMMENT;
    case StatementKind::Paragraph:
      return ZORVI_NODE_PARAGRAPH;
    case StatementKind::List:
      return ZORVI_NODE_LIST;
    case StatementKind::Heading:
      break;
  }
  return ZORVI_NODE_HEADING;
}

zorvi_node_kind node_kind(ContainerKind kind) {
  switch (kind) {
    case ContainerKind::Bold:
      return ZORVI_NODE_BOLD;
    case ContainerKind::Italic:
      return ZORVI_NODE_ITALIC;
    case ContainerKind::ListItem:
      break;
  }
  return ZORVI_NODE_LIST_ITEM;
}

void reset(zorvi_node& node, zorvi_node_kind kind) {
  node = zorvi_node{};
  node.kind = kind;
}

// Where the nodes lie, worked out alike in both passes from the parser's reports and the
// cursor. Every marker is one byte, so a leaf's range follows from the texts it is given, which
// view the source. A node ends after the last token inside it that is not a line break: the
// line break that closes a statement or list item, or a nested item, is never part of it.
class Placement {
 public:
  explicit Placement(std::string_view source) : source_(source) {}

  void opened(const TokenCursor& cursor) { cursor_ = &cursor; }

  // Each node is filled in where it is kept: one copied there would be read back wider than
  // it was written, which stalls the store.
  void statement(zorvi_node& node, StatementKind kind, std::uint64_t heading_level) {
    reset(node, node_kind(kind));
    if (kind == StatementKind::Heading) {
      node.heading_level = heading_level;
      // The markers just read, one right after the other.
      node.begin =
          static_cast<std::size_t>(cursor_->mark() - grammar::kHeadingMarkerLength * heading_level);
      content_end_ = cursor_->mark();
    } else if (kind == StatementKind::Comment) {
      node.begin = cursor_->previous_start();  // the comment token just read
      // A comment runs to the line feed; the carriage return of a CR LF before it is the line
      // break's, and so is one that ends the source.
      std::size_t end = cursor_->mark();
      if (end > node.begin + 1 && source_[end - 1] == grammar::kCarriageReturn) --end;
      node.text = {node.begin, end - node.begin};
      content_end_ = end;
    } else {
      node.begin = cursor_->mark();
      content_end_ = node.begin;
    }
  }
  // A span or list item whose marker was just read.
  std::size_t container_begin() {
    content_end_ = cursor_->mark();
    return cursor_->previous_start();
  }
  // Where the statement or container that closes now ends: after the token just read, unless
  // that is a line break or a comment, whose end is already known.
  std::size_t closing_end() {
    const TokenType last = cursor_->previous_type();
    if (cursor_->mark() > 0 && last != TokenType::NewLine && last != TokenType::UserComment) {
      content_end_ = cursor_->mark();
    }
    return content_end_;
  }
  // The end of the last token read that is not a line break: where whatever a walk broken off
  // leaves open ends. Needs no cursor, which is gone once the exception that broke it off has
  // left the run.
  std::size_t content_end() const { return content_end_; }

  void text(zorvi_node& node, std::string_view text) {
    reset(node, ZORVI_NODE_TEXT);
    node.text = span(text);
    leaf(node, node.text.offset, node.text.offset + node.text.length);
  }
  void code(zorvi_node& node, std::string_view text) {
    reset(node, ZORVI_NODE_CODE);
    node.text = span(text);
    leaf(node, node.text.offset - grammar::bytes_before_texts(grammar::kCodePattern),
         node.text.offset + node.text.length + grammar::bytes_after_texts(grammar::kCodePattern));
  }
  void image(zorvi_node& node, std::string_view alt, std::string_view source) {
    reset(node, ZORVI_NODE_IMAGE);
    node.alt = span(alt);
    node.target = span(source);
    leaf(node, node.alt.offset - grammar::bytes_before_texts(grammar::kImagePattern),
         node.target.offset + node.target.length +
             grammar::bytes_after_texts(grammar::kImagePattern));
  }
  void link(zorvi_node& node, std::string_view alt, std::string_view text, std::string_view href) {
    reset(node, ZORVI_NODE_LINK);
    node.alt = span(alt);
    node.text = span(text);
    node.target = span(href);
    leaf(node, node.alt.offset - grammar::bytes_before_texts(grammar::kLinkPattern),
         node.target.offset + node.target.length +
             grammar::bytes_after_texts(grammar::kLinkPattern));
  }

 private:
  zorvi_span span(std::string_view text) const {
    return zorvi_span{static_cast<std::size_t>(text.data() - source_.data()), text.size()};
  }
  void leaf(zorvi_node& node, std::size_t begin, std::size_t end) {
    node.begin = begin;
    node.end = end;
    content_end_ = end;
  }

  std::string_view source_;
  const TokenCursor* cursor_ = nullptr;
  std::size_t content_end_ = 0;
};

// The callbacks and what they have said so far, shared by both ways of walking.
class Callbacks {
 public:
  Callbacks(const zorvi_walker& walker, void* userdata) : walker_(walker), userdata_(userdata) {}

  bool stopped() const { return stopped_; }
  const bool* stop_flag() const { return &stopped_; }
  const zorvi_walker& walker() const { return walker_; }
  void* userdata() const { return userdata_; }
  // Stops the walk with the value a callback answered, unless it is 0.
  void stop_on(int answer) {
    if (answer == 0) return;
    status_ = answer;
    stopped_ = true;  // the parser stops after the statement under way
  }
  // The value of the callback that stopped the walk, or 0.
  int status() const { return status_; }
  // Stops the walk after an exception, with no more callbacks but the leaves.
  void stop() { stopped_ = true; }

  void enter(const zorvi_node& node) {
    if (stopped_ || !walker_.enter) return;
    stop_on(walker_.enter(&node, userdata_));
  }
  void leave(const zorvi_node& node) {
    if (!walker_.leave) return;
    const int answer = walker_.leave(&node, userdata_);
    // Nodes left after the walk stopped are left all the same, and their answer is moot.
    if (!stopped_) stop_on(answer);
  }

 private:
  const zorvi_walker& walker_;
  void* userdata_;
  int status_ = 0;
  bool stopped_ = false;
};

// The ends of every statement, list item and span, in the order they open. While a node is
// open its slot holds the slot of the node around it, so measuring needs no stack of its own;
// slots come in blocks, so the list never holds more than a block of room beyond its nodes.
using Ends = std::deque<std::size_t>;
constexpr std::size_t kNoSlot = ~std::size_t{0};

// The first pass: records the ends, and how deep the source nests.
class MeasureSink final : public zorvi::core::DocumentSink, public zorvi::library::RunObserver {
 public:
  MeasureSink(std::string_view source, Ends& ends) : place_(source), ends_(ends) {}

  std::size_t deepest() const { return deepest_; }

  void opened(const TokenCursor& cursor) override { place_.opened(cursor); }
  const bool* stop_flag() const override { return nullptr; }
  void failed(std::size_t) override {
    while (depth_ > 0) close(place_.content_end());
  }

  void open_statement(StatementKind kind, std::uint64_t heading_level) override {
    place_.statement(scratch_, kind, heading_level);
    open();
  }
  void close_statement() override { close(place_.closing_end()); }
  void open_container(ContainerKind) override {
    place_.container_begin();
    open();
  }
  void close_container() override { close(place_.closing_end()); }
  void text(std::string_view text) override { place_.text(scratch_, text); }
  void code(std::string_view text) override { place_.code(scratch_, text); }
  void image(std::string_view alt, std::string_view source) override {
    place_.image(scratch_, alt, source);
  }
  void link(std::string_view alt, std::string_view text, std::string_view href) override {
    place_.link(scratch_, alt, text, href);
  }

 private:
  void open() {
    ends_.push_back(innermost_);
    innermost_ = ends_.size() - 1;
    if (++depth_ > deepest_) deepest_ = depth_;
  }
  void close(std::size_t end) {
    const std::size_t slot = innermost_;
    innermost_ = ends_[slot];
    ends_[slot] = end;
    --depth_;
  }

  Placement place_;
  zorvi_node scratch_{};  // where the placement puts each node; only the ends are kept
  Ends& ends_;
  std::size_t innermost_ = kNoSlot;
  std::size_t depth_ = 0;
  std::size_t deepest_ = 0;
};

// The second pass: hands each node to the walker, past the statements a one-pass walk already
// handed over. The statement under way is kept whole; each open span or list item is one word,
// its begin and kind, and its end is worked out again when it closes. Once a callback stops the
// walk, the statement under way is parsed to its end unseen, and each node entered is left as it
// closes, so it is left with the range it was entered with.
class WalkSink final : public zorvi::core::DocumentSink, public zorvi::library::RunObserver {
 public:
  WalkSink(std::string_view source, const Ends& ends, std::size_t deepest, Callbacks& callbacks,
           std::size_t statements_walked)
      : place_(source),
        ends_(ends),
        deepest_(deepest),
        callbacks_(callbacks),
        statements_to_pass_(statements_walked) {
    open_.reserve(deepest);
  }

  // The parser makes room for this many open spans and list items before it starts.
  std::size_t nesting_depth() const { return deepest_; }

  void opened(const TokenCursor& cursor) override { place_.opened(cursor); }
  const bool* stop_flag() const override { return callbacks_.stop_flag(); }
  void failed(std::size_t) override { leave_open(place_.content_end()); }

  // After an exception: every node still open is left, ending where the walk broke off, and
  // nothing is called after that. Callbacks that throw again are not heard.
  void abandon() {
    callbacks_.stop();
    try {
      if (leaf_open_) {
        leaf_open_ = false;
        leave(leaf_);
      }
      leave_open(place_.content_end());
    } catch (...) {
    }
  }

  void open_statement(StatementKind kind, std::uint64_t heading_level) override {
    passing_ = statements_to_pass_ > 0;
    if (passing_) --statements_to_pass_;
    place_.statement(statement_, kind, heading_level);
    statement_.end = next_end();
    in_statement_ = true;
    enter(statement_);
  }
  void close_statement() override {
    statement_.end = place_.closing_end();
    in_statement_ = false;
    leave(statement_);
  }
  void open_container(ContainerKind kind) override {
    const std::size_t begin = place_.container_begin();
    if (callbacks_.stopped()) {
      ++unseen_;
      return;
    }
    open_.push_back(begin << 2 | static_cast<std::size_t>(kind));
    zorvi_node node = container(open_.back());
    node.end = next_end();
    enter(node);
  }
  void close_container() override {
    const std::size_t end = place_.closing_end();
    if (unseen_ > 0) {
      --unseen_;
      return;
    }
    zorvi_node node = container(open_.back());
    node.end = end;
    open_.pop_back();
    leave(node);
  }

  void text(std::string_view text) override {
    place_.text(leaf_, text);
    hand_leaf();
  }
  void code(std::string_view text) override {
    place_.code(leaf_, text);
    hand_leaf();
  }
  void image(std::string_view alt, std::string_view source) override {
    place_.image(leaf_, alt, source);
    hand_leaf();
  }
  void link(std::string_view alt, std::string_view text, std::string_view href) override {
    place_.link(leaf_, alt, text, href);
    hand_leaf();
  }

 private:
  static zorvi_node container(std::size_t word) {
    zorvi_node node;
    reset(node, node_kind(static_cast<ContainerKind>(word & 3)));
    node.begin = word >> 2;
    return node;
  }
  std::size_t next_end() { return next_end_ < ends_.size() ? ends_[next_end_++] : 0; }

  void leave_open(std::size_t end) {
    unseen_ = 0;
    while (!open_.empty()) {
      zorvi_node node = container(open_.back());
      node.end = end;
      open_.pop_back();
      leave(node);
    }
    if (in_statement_) {
      in_statement_ = false;
      statement_.end = end;
      leave(statement_);
    }
  }

  // The leaf just placed in leaf_, which keeps it while it is entered, so that a callback that
  // throws there still sees it left.
  void hand_leaf() {
    if (callbacks_.stopped()) return;
    leaf_open_ = true;
    enter(leaf_);
    leaf_open_ = false;
    leave(leaf_);
  }
  // The nodes of a statement already handed over are passed unseen.
  void enter(const zorvi_node& node) {
    if (!passing_) callbacks_.enter(node);
  }
  void leave(const zorvi_node& node) {
    if (!passing_) callbacks_.leave(node);
  }

  Placement place_;
  const Ends& ends_;
  std::size_t deepest_;
  Callbacks& callbacks_;
  std::size_t statements_to_pass_;
  bool passing_ = false;
  zorvi_node statement_{};
  bool in_statement_ = false;
  zorvi_node leaf_{};
  bool leaf_open_ = false;
  std::vector<std::size_t> open_;  // begin << 2 | ContainerKind, innermost last
  std::size_t next_end_ = 0;
  std::size_t unseen_ = 0;  // spans and items opened after the walk stopped
};

// Thrown when a statement has more nodes than the one-pass walk keeps; the walk then starts again
// in two passes, past the statements already walked.
struct StatementTooLarge {};

// The walk in one pass: the callbacks of the statement under way are kept, in the order they are
// to be made, until it ends, and then made. Nothing is entered while the statement is parsed, so
// an error or an exception there leaves nothing to leave.
class OnePassSink final : public zorvi::core::DocumentSink, public zorvi::library::RunObserver {
 public:
  OnePassSink(std::string_view source, Callbacks& callbacks)
      : place_(source),
        callbacks_(callbacks),
        leaves_(callbacks.walker().leave != nullptr || callbacks.walker().enter == nullptr) {}

  // The statements handed over whole, which a second walk passes unseen.
  std::size_t statements_walked() const { return statements_walked_; }

  void opened(const TokenCursor& cursor) override { place_.opened(cursor); }
  const bool* stop_flag() const override { return callbacks_.stop_flag(); }
  void failed(std::size_t) override {
    if (innermost_ == kNone) return;
    const std::size_t end = place_.content_end();
    while (innermost_ != kNone) close(end);
    hand_over();
  }

  // After an exception: every node entered is left, and nothing is called after that.
  // Callbacks that throw again are not heard.
  void abandon() {
    callbacks_.stop();
    // Nothing is entered while a statement is parsed, and a walker that only enters has nothing
    // to leave.
    if (handing_at_ == kNotHanding || !leaves_) return;
    try {
      if (leaf_open_) {
        leaf_open_ = false;
        callbacks_.leave(kept_[handing_at_].node);
      }
      // The innermost node entered and not yet left, found again from the callbacks made; the
      // nodes around it follow from it, each record naming the one around its node.
      std::uint32_t innermost = kNone;
      for (std::size_t at = 0; at <= handing_at_; ++at) {
        const Kept& kept = kept_[at];
        if (kept.action == kEnter && at < first_unentered_) {
          innermost = static_cast<std::uint32_t>(at);
        }
        if (kept.action == kLeave && kept.link < first_unentered_) {
          innermost = kept_[kept.link].link;
        }
      }
      while (innermost != kNone) {
        const Kept& kept = kept_[innermost];
        innermost = kept.link;
        callbacks_.leave(kept.node);
      }
    } catch (...) {
    }
  }

  void open_statement(StatementKind kind, std::uint64_t heading_level) override {
    place_.statement(open(), kind, heading_level);
  }
  void close_statement() override {
    close(place_.closing_end());
    hand_over();
  }
  void open_container(ContainerKind kind) override {
    zorvi_node& node = open();
    reset(node, node_kind(kind));
    node.begin = place_.container_begin();
  }
  void close_container() override { close(place_.closing_end()); }

  void text(std::string_view text) override { place_.text(next(kLeaf).node, text); }
  void code(std::string_view text) override { place_.code(next(kLeaf).node, text); }
  void image(std::string_view alt, std::string_view source) override {
    place_.image(next(kLeaf).node, alt, source);
  }
  void link(std::string_view alt, std::string_view text, std::string_view href) override {
    place_.link(next(kLeaf).node, alt, text, href);
  }

 private:
  enum Action : std::uint32_t { kEnter, kLeave, kLeaf };  // a leaf is entered and left at once
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  static constexpr std::size_t kNotHanding = ~std::size_t{0};
  // About a megabyte and a half of records; a statement with more is walked in two passes.
  static constexpr std::size_t kMostCallbacks = std::size_t{1} << 14;

  // One callback. An enter's record holds the node, and in `link` the record of the node
  // around it, so the nodes still open need no stack of their own; a leave's `link` is the
  // record that entered its node, which also gets the node's end when it closes.
  struct Kept {
    zorvi_node node;
    Action action;
    std::uint32_t link;
  };

  // The next record. The records only grow, by doubling, up to the most a statement keeps.
  Kept& next(Action action) {
    if (count_ == room_) grow();
    Kept& kept = kept_[count_++];
    kept.action = action;
    return kept;
  }
  [[gnu::noinline]] void grow() {
    if (room_ == kMostCallbacks) throw StatementTooLarge{};
    kept_.resize(room_ == 0 ? 64 : 2 * room_);
    room_ = kept_.size();
  }
  // The node to fill in of a new open one.
  zorvi_node& open() {
    const auto at = static_cast<std::uint32_t>(count_);
    Kept& kept = next(kEnter);
    kept.link = innermost_;
    innermost_ = at;
    return kept.node;
  }
  void close(std::size_t end) {
    const std::uint32_t entered = innermost_;
    // The leave's record first: making it may move the records.
    if (leaves_) next(kLeave).link = entered;
    Kept& opened = kept_[entered];
    opened.node.end = end;
    innermost_ = opened.link;
  }

  // The statement's callbacks. A node opened after a callback stopped the walk is never
  // entered; one entered before is left all the same, with the range it was entered with.
  void hand_over() {
    // The callbacks in locals: nothing they do can change them, which the compiler cannot know.
    const auto enter = callbacks_.walker().enter;
    const auto leave = callbacks_.walker().leave;
    void* const userdata = callbacks_.userdata();
    const Kept* const kept = kept_.data();
    const std::size_t count = count_;
    std::size_t at = 0;
    bool leaf_open = false;
    try {
      if (!leaves_) {
        // Only entering: there are no leaves, and a leaf is one call.
        for (; at < count; ++at) {
          if (const int answer = enter(&kept[at].node, userdata)) {
            callbacks_.stop_on(answer);
            break;
          }
        }
      } else {
        for (; at < count; ++at) {
          const Kept& record = kept[at];
          int answer = 0;
          if (record.action == kEnter) {
            if (enter) answer = enter(&record.node, userdata);
          } else if (record.action == kLeave) {
            if (leave) answer = leave(&kept[record.link].node, userdata);
          } else {
            // A leaf; one that a callback throws at, or stops at, is still left.
            leaf_open = true;
            if (enter) answer = enter(&record.node, userdata);
            leaf_open = false;
            if (leave) {
              const int left = leave(&record.node, userdata);
              if (answer == 0) answer = left;
            }
          }
          if (answer != 0) {
            callbacks_.stop_on(answer);
            break;
          }
        }
      }
    } catch (...) {
      // Where abandon() finds what was entered.
      handing_at_ = at;
      leaf_open_ = leaf_open;
      throw;
    }
    if (at < count) leave_after_stop(at);
    count_ = 0;
    ++statements_walked_;
  }

  // Stopped at record `at`: the nodes entered are those up to the last one entered, and only
  // their leaves are still owed.
  void leave_after_stop(std::size_t at) {
    for (std::size_t before = at + 1; before-- > 0;) {
      if (kept_[before].action != kLeave) {
        first_unentered_ = before + 1;
        break;
      }
    }
    for (handing_at_ = at + 1; handing_at_ < count_; ++handing_at_) {
      const Kept& kept = kept_[handing_at_];
      if (kept.action == kLeave && kept.link < first_unentered_) {
        callbacks_.leave(kept_[kept.link].node);
      }
    }
    handing_at_ = kNotHanding;
  }

  Placement place_;
  Callbacks& callbacks_;
  // Whether leaves are kept: a walker that only enters needs no record of them. One that
  // neither enters nor leaves goes the general way.
  const bool leaves_;
  std::vector<Kept> kept_;  // the statement under way's callbacks, and room for more
  std::size_t count_ = 0;   // of them
  std::size_t room_ = 0;    // kept_.size(), without the division
  std::uint32_t innermost_ = kNone;      // the record of the innermost node open, or kNone
  std::size_t handing_at_ = kNotHanding;  // after a throw while handing over: the record under way
  std::size_t first_unentered_ = ~std::size_t{0};  // once the walk stopped: no node from this
                                                   // record on is entered
  bool leaf_open_ = false;  // the leaf of that record is entered, not yet left
  std::size_t statements_walked_ = 0;
};

// What a stopping callback's value becomes: a positive one as it is, any other the one code
// that says a callback stopped the walk.
int stop_status(int answer) { return answer > 0 ? answer : ZORVI_WALK_STOPPED; }

}  // namespace

extern "C" {

int zorvi_walk(const char* text, size_t length, unsigned options, const zorvi_walker* walker,
               void* userdata, zorvi_result** failure) {
  if (failure) *failure = nullptr;
  if (!walker) return ZORVI_WALK_NO_WALKER;
  if (walker->abi_version != ZORVI_WALKER_ABI_VERSION) return ZORVI_WALK_ABI_MISMATCH;
  const std::string_view source = zorvi::library::source_of(text, length);
  const std::size_t max_errors = (options & ZORVI_OPT_RECOVER) != 0 ? 0 : 1;
  Callbacks callbacks(*walker, userdata);
  const auto outcome_of = [&](zorvi::library::RunOutcome outcome) {
    if (callbacks.status() != 0) return stop_status(callbacks.status());
    if (outcome.diagnostics.empty()) return 0;
    if (failure) *failure = zorvi::library::new_failure(std::move(outcome.diagnostics.front()));
    return static_cast<int>(ZORVI_WALK_TEXT_ERROR);
  };
  // A walk that runs out of memory, or whose callback throws, leaves every node it entered.
  const auto guarded = [](auto& sink, auto&& walk) -> int {
    try {
      return walk();
    } catch (const std::bad_alloc&) {
      sink.abandon();
      return ZORVI_WALK_NO_MEMORY;
    } catch (...) {
      sink.abandon();
      return ZORVI_WALK_STOPPED;  // a callback threw
    }
  };
  std::size_t statements_walked = 0;
  bool too_large = false;
  try {
    OnePassSink one_pass(source, callbacks);
    const int walked = guarded(one_pass, [&] {
      try {
        return outcome_of(
            zorvi::library::run_document(source, options, one_pass, max_errors, &one_pass));
      } catch (const StatementTooLarge&) {
        too_large = true;
        statements_walked = one_pass.statements_walked();
        return 0;
      }
    });
    if (!too_large) return walked;
  } catch (...) {
    return ZORVI_WALK_NO_MEMORY;  // after every node was left
  }
  // A statement too large to keep: the source is walked again in two passes.
  try {
    Ends ends;
    MeasureSink measure(source, ends);
    // The first walk checked the UTF-8 before it reached that statement.
    auto outcome = zorvi::library::run_document(source, options | ZORVI_OPT_VALID_UTF8, measure,
                                                max_errors, &measure);
    WalkSink walk(source, ends, measure.deepest(), callbacks, statements_walked);
    const int walked = guarded(walk, [&] {
      zorvi::library::run_document(source, options | ZORVI_OPT_VALID_UTF8, walk, max_errors, &walk);
      return 0;
    });
    return walked != 0 ? walked : outcome_of(std::move(outcome));
  } catch (...) {
    return ZORVI_WALK_NO_MEMORY;  // before the second walk began, or after every node was left
  }
}

}  // extern "C"

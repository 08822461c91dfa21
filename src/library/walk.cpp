// zorvi_walk: two passes of the parsers over the source. The first records where every
// statement, list item and span ends; the second hands each node, complete with its range, to
// the callbacks. Open nodes live on an explicit stack, so no depth reaches the call stack.
#include <string>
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

// Turns the parsers' reports into nodes with byte ranges. Every marker is one byte, so a
// leaf's range follows from the texts it is given, which view the source; a statement or span
// reads the cursor's position. In the measuring pass it records each container's end in the
// order containers open; in the walking pass it calls the walker with those ends.
class RangeSink final : public zorvi::core::DocumentSink, public zorvi::library::RunObserver {
 public:
  RangeSink(std::string_view source, std::vector<std::size_t>& ends, const zorvi_walker* walker,
            void* userdata)
      : base_(source.data()), ends_(ends), walker_(walker), userdata_(userdata) {}

  // The non-zero value of the callback that stopped the walk, or 0.
  int status() const { return status_; }

  void opened(const TokenCursor& cursor) override { cursor_ = &cursor; }
  const bool* stop_flag() const override { return &stopped_; }
  void failed(std::size_t offset) override {
    while (!open_.empty()) close(offset);
  }

  void open_statement(StatementKind kind, std::uint64_t heading_level) override {
    zorvi_node node = blank(node_kind(kind));
    if (kind == StatementKind::Heading) {
      node.heading_level = heading_level;
      // The markers just read, two bytes each and one right after the other.
      node.begin =
          static_cast<std::size_t>(cursor_->mark() - grammar::kHeadingMarkerLength * heading_level);
    } else if (kind == StatementKind::Comment) {
      node.begin = cursor_->previous_start();  // the comment token just read
      node.text = {node.begin, static_cast<std::size_t>(cursor_->mark() - node.begin)};
    } else {
      node.begin = cursor_->mark();
    }
    open(node);
  }
  void close_statement() override { close(end_here()); }
  void open_container(ContainerKind kind) override {
    zorvi_node node = blank(node_kind(kind));
    node.begin = cursor_->previous_start();  // the marker just read
    open(node);
  }
  void close_container() override { close(end_here()); }

  void text(std::string_view text) override {
    zorvi_node node = blank(ZORVI_NODE_TEXT);
    node.text = span(text);
    node.begin = node.text.offset;
    node.end = node.begin + node.text.length;
    leaf(node);
  }
  void code(std::string_view text) override {
    zorvi_node node = blank(ZORVI_NODE_CODE);
    node.text = span(text);
    node.begin = node.text.offset - grammar::bytes_before_texts(grammar::kCodePattern);
    node.end =
        node.text.offset + node.text.length + grammar::bytes_after_texts(grammar::kCodePattern);
    leaf(node);
  }
  void image(std::string_view alt, std::string_view source) override {
    zorvi_node node = blank(ZORVI_NODE_IMAGE);
    node.alt = span(alt);
    node.target = span(source);
    node.begin = node.alt.offset - grammar::bytes_before_texts(grammar::kImagePattern);
    node.end = node.target.offset + node.target.length +
               grammar::bytes_after_texts(grammar::kImagePattern);
    leaf(node);
  }
  void link(std::string_view alt, std::string_view text, std::string_view href) override {
    zorvi_node node = blank(ZORVI_NODE_LINK);
    node.alt = span(alt);
    node.text = span(text);
    node.target = span(href);
    node.begin = node.alt.offset - grammar::bytes_before_texts(grammar::kLinkPattern);
    node.end =
        node.target.offset + node.target.length + grammar::bytes_after_texts(grammar::kLinkPattern);
    leaf(node);
  }

 private:
  bool measuring() const { return walker_ == nullptr; }

  static zorvi_node blank(zorvi_node_kind kind) {
    zorvi_node node{};
    node.kind = kind;
    return node;
  }
  zorvi_span span(std::string_view text) const {
    return zorvi_span{static_cast<std::size_t>(text.data() - base_), text.size()};
  }

  // Where a statement or container that closes now ends: after the last token read, but not
  // after a line break that ended it.
  std::size_t end_here() const {
    if (cursor_->mark() > 0 && cursor_->previous_type() == TokenType::NewLine) {
      return cursor_->previous_start();
    }
    return cursor_->mark();
  }

  void open(zorvi_node node) {
    if (measuring()) {
      open_.push_back(Open{node, ends_.size()});
      ends_.push_back(0);
      return;
    }
    node.end = next_end_ < ends_.size() ? ends_[next_end_] : node.begin;
    ++next_end_;
    open_.push_back(Open{node, 0});
    enter(open_.back().node);
  }
  // Popped before it is left, so a callback that stops the walk there cannot leave it twice.
  void close(std::size_t end) {
    const Open top = open_.back();
    open_.pop_back();
    if (measuring()) {
      ends_[top.end_index] = end;
    } else {
      leave(top.node);
    }
  }
  void leaf(const zorvi_node& node) {
    if (measuring()) return;
    open_.push_back(Open{node, 0});
    enter(node);
    open_.pop_back();
    leave(node);
  }

  void enter(const zorvi_node& node) {
    if (status_ != 0 || !walker_->enter) return;
    stop_on(walker_->enter(&node, userdata_));
  }
  void leave(const zorvi_node& node) {
    // Nodes still open when the walk stops are left all the same, and their answer is moot.
    if (stopping_) {
      if (walker_->leave) walker_->leave(&node, userdata_);
      return;
    }
    if (status_ != 0 || !walker_->leave) return;
    stop_on(walker_->leave(&node, userdata_));
  }
  void stop_on(int answer) {
    if (answer == 0) return;
    status_ = answer;
    // Every node entered so far is left now, innermost first; the statement under way is parsed
    // to its end unseen, and no other.
    stopping_ = true;
    for (auto open = open_.rbegin(); open != open_.rend(); ++open) leave(open->node);
    stopping_ = false;
    stopped_ = true;
  }

  struct Open {
    zorvi_node node;
    std::size_t end_index;  // measuring pass: where its end goes in ends_
  };

  const char* base_;
  std::vector<std::size_t>& ends_;
  const zorvi_walker* walker_;
  void* userdata_;
  const TokenCursor* cursor_ = nullptr;
  std::vector<Open> open_;
  std::size_t next_end_ = 0;
  int status_ = 0;
  bool stopping_ = false;
  bool stopped_ = false;  // the walk is over: the parsers stop after the current statement
};

}  // namespace

extern "C" {

int zorvi_walk(const char* text, size_t length, unsigned options, const zorvi_walker* walker,
               void* userdata, zorvi_result** failure) {
  if (failure) *failure = nullptr;
  try {
    if (!walker || walker->abi_version != ZORVI_WALKER_ABI_VERSION) return -1;
    const std::string_view source = zorvi::library::source_of(text, length);
    const std::size_t max_errors = (options & ZORVI_OPT_RECOVER) != 0 ? 0 : 1;

    std::vector<std::size_t> ends;
    RangeSink measure(source, ends, nullptr, nullptr);
    auto outcome = zorvi::library::run_document(source, options, measure, max_errors, &measure);
    if (outcome.diagnostics.empty() || outcome.diagnostics.front().kind == ZORVI_ERROR_SYNTAX) {
      RangeSink walk(source, ends, walker, userdata);
      zorvi::library::run_document(source, options | ZORVI_OPT_VALID_UTF8, walk, max_errors, &walk);
      if (walk.status() != 0) return walk.status();
    }
    if (outcome.diagnostics.empty()) return 0;
    if (failure) *failure = zorvi::library::new_failure(std::move(outcome.diagnostics.front()));
    return -1;
  } catch (...) {
    return -1;
  }
}

}  // extern "C"

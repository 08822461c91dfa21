// Harness "recovery": zorvi_check with no limit and the recovering walk, on any bytes.
//  - every diagnostic lies inside the document or just past its end, with line, column and
//    offset in agreement, and the offsets strictly increase;
//  - the first diagnostic is exactly zorvi_compile's, and there is one exactly when compile
//    fails;
//  - every diagnostic has a known code, a syntax error a hint, and at most one preferred fix,
//    each fix inside the document; applying the preferred fixes mends the document;
//  - the recovering walk enters and leaves in pairs, every range lies inside the document and
//    inside its parent's, and the walk reports the same first error;
//  - a walk that only enters enters the same nodes, with the same ranges, and the nodes around
//    each are the ones entered before it that end past its start, as the walkers that only enter
//    (the language server's, the WebAssembly module's) take them to be.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic_properties.hpp"
#include "harness.hpp"
#include "preferred_fixes.hpp"
#include "zorvi/zorvi.h"

namespace zorvi::fuzz {
namespace {

using support::fail;
using support::Result;

struct WalkState {
  std::size_t size = 0;
  std::vector<zorvi_node> open;
  std::vector<zorvi_node> entered;  // every node, in the order entered
  std::vector<std::size_t> open_ends;  // the ends of those entered that end past the last start
  std::string broken;  // the first property that failed, if any

  void check(bool holds, const char* property) {
    if (!holds && broken.empty()) broken = property;
  }
};

int on_enter(const zorvi_node* node, void* data) {
  auto* state = static_cast<WalkState*>(data);
  state->check(node->begin <= node->end && node->end <= state->size, "a range outside the text");
  if (!state->open.empty()) {
    const zorvi_node& parent = state->open.back();
    state->check(parent.begin <= node->begin && node->end <= parent.end,
                 "a range outside its parent's");
  }
  while (!state->open_ends.empty() && state->open_ends.back() <= node->begin) {
    state->open_ends.pop_back();
  }
  state->check(state->open_ends.size() == state->open.size(),
               "the nodes around one are not those that end past its start");
  state->open_ends.push_back(node->end);
  state->open.push_back(*node);
  state->entered.push_back(*node);
  return 0;
}

int on_enter_only(const zorvi_node* node, void* data) {
  static_cast<std::vector<zorvi_node>*>(data)->push_back(*node);
  return 0;
}

bool same_nodes(const std::vector<zorvi_node>& left, const std::vector<zorvi_node>& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i].kind != right[i].kind || left[i].begin != right[i].begin ||
        left[i].end != right[i].end) {
      return false;
    }
  }
  return true;
}

int on_leave(const zorvi_node* node, void* data) {
  auto* state = static_cast<WalkState*>(data);
  state->check(!state->open.empty(), "a leave without an enter");
  if (state->open.empty()) return 0;
  const zorvi_node& entered = state->open.back();
  state->check(
      entered.kind == node->kind && entered.begin == node->begin && entered.end == node->end,
      "a leave that is not the last enter's");
  state->open.pop_back();
  return 0;
}

}  // namespace

Result<void> check_input(std::string_view input) {
  std::unique_ptr<zorvi_diagnostics, void (*)(zorvi_diagnostics*)> list(
      zorvi_check(input.data(), input.size(), ZORVI_OPT_DEFAULT, 0), zorvi_diagnostics_free);
  std::unique_ptr<zorvi_result, void (*)(zorvi_result*)> compiled(
      zorvi_compile(input.data(), input.size(), ZORVI_OPT_UNSAFE), zorvi_result_free);
  if (!list || !compiled) return fail("out of memory");
  if (zorvi_diagnostics_truncated(list.get())) return fail("truncated without a limit");

  const std::size_t count = zorvi_diagnostics_count(list.get());
  const zorvi_diagnostic* first_compiled = zorvi_result_diagnostic(compiled.get());
  if ((count == 0) != (first_compiled == nullptr)) {
    return fail("check found " + std::to_string(count) + " errors, compile " +
                (first_compiled ? "failed" : "passed"));
  }
  for (std::size_t i = 0; i < count; ++i) {
    const zorvi_diagnostic& d = *zorvi_diagnostics_at(list.get(), i);
    if (auto checked = check_diagnostic(input, d); !checked) return checked;
    if (auto checked = check_code_and_fixes(input, d); !checked) return checked;
    if (i > 0 && d.position.offset <= zorvi_diagnostics_at(list.get(), i - 1)->position.offset) {
      return fail("diagnostic " + std::to_string(i) + " does not come after the one before");
    }
  }
  if (count > 0 && !same_diagnostic(*zorvi_diagnostics_at(list.get(), 0), *first_compiled)) {
    return fail("the check's first diagnostic is not compile's");
  }

  WalkState state;
  state.size = input.size();
  zorvi_walker walker{};
  walker.abi_version = ZORVI_WALKER_ABI_VERSION;
  walker.enter = on_enter;
  walker.leave = on_leave;
  zorvi_result* failure = nullptr;
  const int walked =
      zorvi_walk(input.data(), input.size(), ZORVI_OPT_RECOVER, &walker, &state, &failure);
  std::unique_ptr<zorvi_result, void (*)(zorvi_result*)> walk_failure(failure, zorvi_result_free);
  if (!state.broken.empty()) return fail("walk: " + state.broken);
  if (!state.open.empty()) return fail("walk: nodes entered and never left");
  if (walked != (count == 0 ? 0 : -1)) return fail("walk returned " + std::to_string(walked));
  if (count > 0 && (!failure || !same_diagnostic(*zorvi_result_diagnostic(failure),
                                                 *zorvi_diagnostics_at(list.get(), 0)))) {
    return fail("the walk's error is not the check's first");
  }
  std::vector<zorvi_node> entered_only;
  const zorvi_walker entering{ZORVI_WALKER_ABI_VERSION, on_enter_only, nullptr};
  const int walked_entering =
      zorvi_walk(input.data(), input.size(), ZORVI_OPT_RECOVER, &entering, &entered_only, nullptr);
  if (walked_entering != walked || !same_nodes(entered_only, state.entered)) {
    return fail("a walk that only enters enters other nodes");
  }
  if (std::string broken = testing::fixes_mend(input); !broken.empty()) return fail(broken);
  return {};
}

}  // namespace zorvi::fuzz

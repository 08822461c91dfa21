// What a parse failure means to a writer: its stable code, a hint in plain words that names
// characters rather than token kinds and says how to mend it, and the edits that would mend it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/result.hpp"
#include "markup/document_sink.hpp"
#include "markup/grammar.hpp"
#include "zorvi/zorvi.h"

namespace zorvi::library {

// Where and how a parse failed.
struct FailureSite {
  std::string_view source;
  std::optional<core::TokenType> found;  // the failing token; none at the end of the source
  std::size_t offset = 0;                // where the failing token begins, or the source's size
  core::FailureContext context;          // with the cause
  zorvi_position opening{};              // where context.opening is; only when there is a construct
};

// What was open where the parse failed: the statement under way and its open spans and list
// items, outermost first.
struct OpenAtFailure {
  core::StatementKind statement = core::StatementKind::Paragraph;
  std::vector<core::ContainerKind> containers;
};

// Asked for what was open, which takes a second look at the failing statement.
using OpenQuery = std::function<OpenAtFailure()>;

struct Explanation {
  std::string code;
  std::optional<std::string> hint;
  bool has_opening = false;  // the construct's first marker is worth pointing at
  std::vector<Fix> fixes;    // at most one preferred
};

// Explains a failure. `open_at_failure` is asked only for the few causes whose fixes depend on
// everything that is open, so that most failures cost no second look at the source.
Explanation explain(const FailureSite& site, const std::function<OpenAtFailure()>& open_at_failure);

// True when the failure ran out of tokens: it is placed at the end of the source, also when a
// look-ahead ran out and the cursor itself still stands on a token.
bool ran_out_of_tokens(core::Failure cause);

}  // namespace zorvi::library

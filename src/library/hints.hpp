// Plain-words hints for a parse failure, naming characters rather than token kinds, and the
// marker that opened the construct the failure lies in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "markup/grammar.hpp"
#include "zorvi/zorvi.h"

namespace zorvi::library {

struct Explanation {
  std::optional<std::string> hint;
  bool has_opening = false;  // the construct's first marker is worth pointing at
};

// Explains a failure with `message` at a token of type `found` (none at the end of the source)
// while the parser was reading `context`. `opening` is where that construct's first marker is.
Explanation explain(std::string_view message, std::optional<core::TokenType> found,
                    const core::FailureContext& context, const zorvi_position& opening);

}  // namespace zorvi::library

// The objects behind the C API's opaque handles, and the diagnostics they own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "zorvi/zorvi.h"
#include "zorvi/zorvi.hpp"

namespace zorvi::library {

// A suggested edit with its own texts: the C++ API's own type, so that there is one.
using Fix = zorvi::Fix;

// A diagnostic with its own texts; view() gives the C struct that points into them.
struct Diagnostic {
  zorvi_error_kind kind = ZORVI_ERROR_NONE;
  std::string message;
  zorvi_position position{};
  std::size_t end_offset = 0;
  std::optional<std::string> hint;
  std::optional<zorvi_position> opening;
  std::string code;
  std::vector<Fix> fixes;
  std::vector<zorvi_fix> fix_views;  // filled by view(), pointing into `fixes`

  // Valid while this object is neither changed nor moved.
  zorvi_diagnostic view();
};

}  // namespace zorvi::library

struct zorvi_result {
  bool ok = false;
  std::string html;
  zorvi::library::Diagnostic error;
  zorvi_diagnostic view{};  // points into `error`; the result is never moved once handed out
  int stop_value = 0;       // zorvi_render: what the write callback returned to stop
};

struct zorvi_diagnostics {
  std::vector<zorvi::library::Diagnostic> items;
  std::vector<zorvi_diagnostic> views;  // filled once items are complete
  bool truncated = false;
};

namespace zorvi::library {

// A heap result for the caller: the HTML on success, or the diagnostic.
zorvi_result* new_success(std::string html);
zorvi_result* new_failure(Diagnostic error);

}  // namespace zorvi::library

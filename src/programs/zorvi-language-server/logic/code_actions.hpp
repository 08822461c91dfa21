// Which suggested fixes an editor offers: those of the errors in a range, one action each, and
// the preferred fix of every error at once.
#pragma once

#include <vector>

#include "logic/diagnostics.hpp"

namespace zorvi::language_server {

struct OfferedFix {
  const DocumentDiagnostic* diagnostic;
  const DocumentFix* fix;
};

// The fixes of the diagnostics whose range, or whose note's (the opening marker where the hint
// is shown), meets the given one (touching counts, so that a cursor at either end of an error
// finds it), in the diagnostics' order.
std::vector<OfferedFix> fixes_in_range(const std::vector<DocumentDiagnostic>& diagnostics,
                                       TextRange range);

// The preferred fix of each diagnostic, in document order, leaving out any that overlaps one
// before it: edits sent together must not overlap.
std::vector<const DocumentFix*> preferred_fixes(const std::vector<DocumentDiagnostic>& diagnostics);

}  // namespace zorvi::language_server

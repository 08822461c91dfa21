// Applying the library's preferred fixes to a source, round after round, until checking it again
// offers nothing more to apply. Pure: the bytes in, the bytes out; files are someone else's job.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "zorvi/zorvi.hpp"

namespace check_cli {

// Applies, in one pass from the start, the preferred fix of each diagnostic that touches no
// range an earlier one changed; the others wait for the next round, when the offsets are fresh.
// Returns how many were applied.
std::size_t apply_preferred_fixes(std::string& source,
                                  const std::vector<zorvi::Diagnostic>& diagnostics);

// Checks and applies until a round applies nothing, the source compiles, or the round limit is
// reached (a guard against fixes that undo each other). Returns how many fixes were applied.
std::size_t fix_until_settled(std::string& source);

}  // namespace check_cli

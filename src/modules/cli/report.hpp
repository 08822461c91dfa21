// Writes the one result line of a run to the stream it belongs on.
#pragma once

#include "modules/cli/cli.hpp"

namespace zorvi::cli {

// A success text goes to standard output and a RunError to standard error, each with one line
// feed. Gives the exit status: 0, or 1 when the line itself could not be written.
int write_outcome(const RunOutcome& outcome);

}  // namespace zorvi::cli

// Writes the one result line of a run to the stream it belongs on.
#pragma once

#include <string_view>

#include "programs/zorvi/cli.hpp"

namespace zorvi::cli {

// io_error of ENOMEM and a line feed, spelled out because building it would need memory.
inline constexpr std::string_view out_of_memory_line =
    "I/O error: Cannot allocate memory (os error 12)\n";

// io_error of EIO and a line feed: what a source file gives that shrinks while it is mapped.
inline constexpr std::string_view lost_source_line = "I/O error: Input/output error (os error 5)\n";

// A success text goes to standard output and a RunError to standard error, each with one line
// feed. Gives the exit status: 0, or 1 when the line itself could not be written.
int write_outcome(const RunOutcome& outcome);

// The error line of a run that ran out of memory, written without allocating any. Gives the exit
// status as write_outcome does.
int write_out_of_memory();

// The signal handler for SIGBUS: writes lost_source_line and ends the process with status 0, as
// every other failed run does. Only async-signal-safe calls; an unnamed output file goes with
// the process.
void report_lost_source(int signal_number);

}  // namespace zorvi::cli

// Runs the server over a framed byte stream: reads frames, hands each message to the server and
// writes what it sends back, until exit or the end of the input.
#pragma once

#include <istream>
#include <ostream>

namespace zorvi::language_server::protocol {

// Returns the process's exit status: 0 after shutdown, 1 without it or when the output fails.
int run_session(std::istream& input, std::ostream& output);

}  // namespace zorvi::language_server::protocol

// Runs the server over a framed byte stream: a reader thread reads and parses frames as they
// arrive, so that while the server works, the messages behind tell it which of its requests
// have gone stale; the main thread hands each message to the server and writes what it sends
// back, until exit or the end of the input.
#pragma once

#include <istream>
#include <memory>
#include <ostream>

namespace zorvi::language_server::protocol {

// Returns the process's exit status: 0 after shutdown, 1 without it or when the output fails.
// The reader thread shares the input: when the output fails it may still be waiting on it, and
// it is left to end with the input or the process.
int run_session(std::shared_ptr<std::istream> input, std::ostream& output);

}  // namespace zorvi::language_server::protocol

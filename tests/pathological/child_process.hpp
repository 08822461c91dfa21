// Runs one program to completion in a given directory, with its output streams captured in files
// there, and measures its wall time.
#pragma once

#include <string>
#include <vector>

#include "support/result.hpp"

namespace zorvi::patho {

struct Finished {
  int exit_status = -1;  // -1 when the program did not exit normally
  double seconds = 0;
  std::string out;
  std::string err;
};

// The child gets SIGKILL if this process dies first, so a time-out that kills the runner never
// leaves the compiler running.
support::Result<Finished> run_program(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::string& directory);

}  // namespace zorvi::patho

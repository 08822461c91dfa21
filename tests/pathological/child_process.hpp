// Runs one program in a given directory, with its output streams captured in files, optionally
// under resource limits or with a standard output of the caller's choosing, and measures its
// wall time.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/result.hpp"

namespace zorvi::patho {

struct Finished {
  int exit_status = -1;  // -1 when the program did not exit normally
  int signal = 0;        // the signal that ended it, if one did
  double seconds = 0;
  std::string out;
  std::string err;
};

// A resource limit, set as both the soft and the hard limit in the child.
struct Limit {
  int resource = RLIMIT_AS;
  rlim_t value = RLIM_INFINITY;
};

struct ChildSetup {
  std::vector<Limit> limits;
  // When not negative, the child's standard input; otherwise it inherits this process's.
  int standard_input = -1;
  // When not negative, the child's standard output instead of a capture file; `out` is then
  // empty.
  int standard_output = -1;
  // Where the capture files go; empty means the program's own directory.
  std::string capture_directory;
};

// A program that has been started and not yet waited for.
struct Started {
  pid_t pid = -1;
  std::string out_path;
  std::string err_path;
  double start_seconds = 0;
};

// The child gets SIGKILL if this process dies first, so a time-out that kills the runner never
// leaves the program running.
support::Result<Started> start_program(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::string& directory, const ChildSetup& setup = {});

// Waits for the program and collects what it wrote; the capture files are removed.
support::Result<Finished> finish_program(const Started& started);

support::Result<Finished> run_program(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::string& directory, const ChildSetup& setup = {});

}  // namespace zorvi::patho

// Process entry of the zorvi command: one run of the driver, one result line.
#include <signal.h>

#include <new>
#include <string>
#include <vector>

#include "programs/zorvi/cli.hpp"
#include "programs/zorvi/report.hpp"

int main(int argc, char** argv) {
  // A write beyond the file-size limit fails with EFBIG, which the build reports and cleans up
  // after, instead of ending the process by signal with a torn file left behind.
  ::signal(SIGXFSZ, SIG_IGN);
  // A large source is mapped: if it shrinks while it is read, the pages past its new end raise
  // SIGBUS, which becomes an error line instead of a crash.
  ::signal(SIGBUS, zorvi::cli::report_lost_source);
  try {
    const std::vector<std::string> arguments(argv, argv + argc);
    return zorvi::cli::write_outcome(zorvi::cli::run_cli(arguments));
  } catch (const std::bad_alloc&) {
    // Every owner of memory and of a temporary file has been unwound by now.
    return zorvi::cli::write_out_of_memory();
  }
}

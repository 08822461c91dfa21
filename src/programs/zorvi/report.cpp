// The result line is written with one write per stream, without iostreams, whose static set-up
// would cost every run start-up time.
#include "programs/zorvi/report.hpp"

#include <signal.h>
#include <unistd.h>

#include "programs/zorvi/files.hpp"

namespace zorvi::cli {

namespace {

void ignore_broken_pipes() {
  // A closed pipe should give an error line and status 1, not a silent death by signal.
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int write_outcome(const RunOutcome& outcome) {
  ignore_broken_pipes();
  const auto* success = std::get_if<std::string>(&outcome);
  std::string line = success ? *success : std::get<RunError>(outcome).message;
  line += '\n';
  const auto written = write_all(success ? STDOUT_FILENO : STDERR_FILENO, line);
  if (written.ok()) return 0;

  // Best effort: if standard error is the stream that failed, this fails as well.
  const std::string report = io_error(written.failure()) + '\n';
  (void)write_all(STDERR_FILENO, report);
  return 1;
}

int write_out_of_memory() {
  ignore_broken_pipes();
  return write_all(STDERR_FILENO, out_of_memory_line).ok() ? 0 : 1;
}

void report_lost_source(int) {
  static_cast<void>(::write(STDERR_FILENO, lost_source_line.data(), lost_source_line.size()));
  ::_exit(0);
}

}  // namespace zorvi::cli

// fork and exec of one program with its streams redirected, waited for and timed.
#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zorvi::patho {

namespace {

// A file that cannot be opened reads as an empty string, which is how `out` ends up empty when the
// child wrote to the caller's own descriptor.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The steady clock has an arbitrary origin, so only differences between two readings mean
// anything, and a change of the system time cannot distort them.
double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The pointers borrow from `texts`, which must outlive them and stay unmodified; the closing null
// is the end mark execv looks for.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: limits, redirection, chdir and exec. Only async-signal-safe calls; never returns.
[[noreturn]] void exec_child(const std::string& program, std::vector<char*>& argv,
                             const std::string& directory, const Started& paths,
                             const ChildSetup& setup) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The capture files are opened before the chdir below, so relative capture paths still resolve
  // against the caller's directory.
  const int out = setup.standard_output >= 0
                      ? setup.standard_output
                      : open(paths.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(paths.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
      (setup.standard_input >= 0 && dup2(setup.standard_input, STDIN_FILENO) < 0) ||
      chdir(directory.c_str()) != 0) {
    _exit(127);
  }
  // Limits come last, after the redirection, so that a tight limit on files does not get in the
  // way of the setup itself.
  for (const Limit& limit : setup.limits) {
    const rlimit value{limit.value, limit.value};
    if (setrlimit(limit.resource, &value) != 0) _exit(127);
  }
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited from
  // the parent, which would otherwise run or be flushed twice.
  _exit(127);
}

}  // namespace

support::Result<Started> start_program(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::string& directory, const ChildSetup& setup) {
  const std::string& capture =
      setup.capture_directory.empty() ? directory : setup.capture_directory;
  Started started;
  started.out_path = capture + "/.stdout";
  started.err_path = capture + "/.stderr";
  // The argument vector is complete before the fork because allocating memory in the child is not
  // async-signal-safe.
  std::vector<std::string> texts = {program};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = pointers_to(texts);

  started.start_seconds = now_seconds();
  started.pid = fork();
  if (started.pid < 0) return support::fail(std::string("fork failed: ") + std::strerror(errno));
  if (started.pid == 0) exec_child(program, argv, directory, started, setup);
  return started;
}

support::Result<Finished> finish_program(const Started& started) {
  int status = 0;
  // A signal handled by this process can interrupt the wait, so EINTR means wait again.
  while (waitpid(started.pid, &status, 0) < 0) {
    if (errno != EINTR)
      return support::fail(std::string("waitpid failed: ") + std::strerror(errno));
  }
  Finished finished;
  // The time is taken before the capture files are read, so large output does not count towards
  // it.
  finished.seconds = now_seconds() - started.start_seconds;
  // An exit with code 3 gives status 3 and signal 0; death by SIGKILL gives status -1 and signal
  // 9.
  finished.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  finished.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  finished.out = read_all(started.out_path);
  finished.err = read_all(started.err_path);
  unlink(started.out_path.c_str());
  unlink(started.err_path.c_str());
  return finished;
}

support::Result<Finished> run_program(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::string& directory, const ChildSetup& setup) {
  auto started = start_program(program, arguments, directory, setup);
  if (!started) return std::move(started).take_error();
  return finish_program(started.value());
}

}  // namespace zorvi::patho

// fork and exec of one program with its streams redirected to files, waited for and timed.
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

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// In the child: redirect, chdir and exec. Only async-signal-safe calls; never returns.
[[noreturn]] void exec_child(const std::string& program, std::vector<char*>& argv,
                             const std::string& directory, const std::string& out_path,
                             const std::string& err_path) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
      chdir(directory.c_str()) != 0) {
    _exit(127);
  }
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

support::Result<Finished> run_program(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::string& directory) {
  const std::string out_path = directory + "/.stdout";
  const std::string err_path = directory + "/.stderr";
  std::vector<std::string> texts = arguments;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return support::fail(std::string("fork failed: ") + std::strerror(errno));
  if (child == 0) exec_child(program, argv, directory, out_path, err_path);

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      return support::fail(std::string("waitpid failed: ") + std::strerror(errno));
  }
  Finished finished;
  finished.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  finished.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  finished.out = read_all(out_path);
  finished.err = read_all(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return finished;
}

}  // namespace zorvi::patho

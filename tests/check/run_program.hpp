// Runs a program in a fresh temporary directory with a chosen environment and standard input,
// and captures both streams and the exit status. Standard output can also be a terminal (a
// pseudo-terminal in raw mode) or /dev/full.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scratch_directory.hpp"

namespace zorvi_check_testing {

using zorvi::testing::read_bytes;
using zorvi::testing::ScratchDirectory;

enum class Output { file, terminal, full_disk };

// For a process running as root: gives up passing over file permissions, for itself and for
// what it executes, so that a read-only directory refuses it as it refuses anyone else.
inline void give_up_permission_override() {
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
  }
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return;
  for (__user_cap_data_struct& set : data) {
    set.effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
    set.inheritable &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
  }
  ::syscall(SYS_capset, &header, data);
}

struct Run {
  Run(std::vector<std::string> arguments, std::string input = "",
      std::vector<std::string> environment = {"PATH=/usr/bin:/bin"}, Output output = Output::file)
      : arguments(std::move(arguments)),
        input(std::move(input)),
        environment(std::move(environment)),
        output(output) {}
  std::vector<std::string> arguments;    // after the program path
  std::string input;                     // standard input
  std::vector<std::string> environment;  // NAME=VALUE, and nothing else
  Output output;
  std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE of the program, in bytes
  bool as_anyone = false;                 // without root's pass over file permissions
};

struct Captured {
  std::string out;
  std::string err;
  int status = -1;
};

inline Captured run_program(const std::string& program, const Run& run,
                            const ScratchDirectory& work) {
  ScratchDirectory capture;
  const std::string out_path = (capture.path() / "stdout").string();
  const std::string err_path = (capture.path() / "stderr").string();
  std::vector<std::string> texts = {program};
  texts.insert(texts.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = run.environment;
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int terminal = -1, terminal_child = -1;
  if (run.output == Output::terminal) {
    termios raw{};
    ::cfmakeraw(&raw);  // no \n to \r\n, so the bytes arrive as written
    if (::openpty(&terminal, &terminal_child, nullptr, &raw, nullptr) != 0) std::abort();
  }
  int input[2];  // a pipe, as for `... | zorvi-check -`: its size is not known in advance
  if (::pipe(input) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = input[0];
    ::close(input[1]);
    const int out = run.output == Output::terminal ? terminal_child
                    : run.output == Output::full_disk
                        ? ::open("/dev/full", O_WRONLY)
                        : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(work.path().c_str()) != 0 || ::dup2(in, 0) < 0 ||
        ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
      ::_exit(126);
    }
    if (run.file_size_limit) {
      const rlimit limit{*run.file_size_limit, *run.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (run.as_anyone) give_up_permission_override();
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(input[0]);
  // The program reads all of its input before it writes, so this cannot deadlock; one that
  // exits without reading (a usage error) must not kill the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  for (std::size_t written = 0; written < run.input.size();) {
    const ssize_t count = ::write(input[1], run.input.data() + written, run.input.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  ::close(input[1]);
  Captured captured;
  if (run.output == Output::terminal) {
    ::close(terminal_child);
    char buffer[4096];
    for (;;) {  // until the child's end closes the terminal (EIO)
      const ssize_t count = ::read(terminal, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      captured.out.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(terminal);
  }
  int wait_status = 0;
  if (child > 0 && ::waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status)) {
    captured.status = WEXITSTATUS(wait_status);
  }
  if (run.output == Output::file) captured.out = read_bytes(out_path);
  captured.err = read_bytes(err_path);
  return captured;
}

}  // namespace zorvi_check_testing

// Child process, pipes, a reader thread that collects the server's output, and frame parsing of
// that output independent of the server's own transport.
#include "server_process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zorvi::testing {

namespace {

// The process id separates test programs running at once, and the counter separates several
// servers within one program.
std::string unique_error_path() {
  static std::atomic<int> count{0};
  return ::testing::TempDir() + "language_server_" + std::to_string(::getpid()) + "_" +
         std::to_string(count++) + ".stderr";
}

}  // namespace

// Starts the program with its standard streams redirected. Without an error_path, standard error
// goes to a file of its own, which the destructor reads, reports and removes.
ServerProcess::ServerProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& error_path)
    : quiet_path_(error_path.empty() ? unique_error_path() : "") {
  // A server that has exited must not end the test through SIGPIPE on the next write.
  ::signal(SIGPIPE, SIG_IGN);
  int to_server[2];
  int from_server[2];
  // Index 0 is the read end, 1 the write end. Close-on-exec drops the original descriptors in the
  // server, while the dup2 copies survive. Otherwise the server would hold the write end of its
  // own input and never see it end.
  if (::pipe2(to_server, O_CLOEXEC) != 0 || ::pipe2(from_server, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // The entries point into the caller's strings, which outlive the execv call; the list must end
  // with a null pointer.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  if (pid_ == 0) {
    ::dup2(to_server[0], 0);
    ::dup2(from_server[1], 1);
    const std::string& errors = error_path.empty() ? quiet_path_ : error_path;
    {
      const int error = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Exit codes 126 for an unusable error file and 127 for a failed execv reach the test
      // through wait_exit. _exit avoids running the parent's exit handlers and flushing its copied
      // stdio buffers.
      if (error < 0) ::_exit(126);
      ::dup2(error, 2);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(to_server[0]);
  ::close(from_server[1]);
  // The child's ends are closed in the parent by now; an open copy of the output's write end here
  // would keep the reader from ever seeing the end of the output.
  input_ = to_server[1];
  output_ = from_server[0];
  // Started last, since it reads from output_. It drains the pipe all the time, so the server
  // can't block on a full pipe while the test is still writing.
  reader_ = std::thread([this] { read_output(); });
}

// The order matters: closing the input asks the server to finish, the exit ends its output, and
// that lets the reader thread return before output_ is closed under it.
ServerProcess::~ServerProcess() {
  close_input();
  if (!wait_exit(5s)) {
    ::kill(pid_, SIGKILL);
    // After the kill this wait blocks until the child is reaped, so no zombie is left.
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  reader_.join();
  ::close(output_);
  std::ifstream written(quiet_path_, std::ios::binary);
  const std::string errors{std::istreambuf_iterator<char>(written),
                           std::istreambuf_iterator<char>()};
  // Anything on standard error fails the test, even if its other expectations held.
  if (!errors.empty()) ADD_FAILURE() << "the server wrote to standard error: " << errors;
  std::remove(quiet_path_.c_str());
}

void ServerProcess::read_output() {
  char piece[65536];
  for (;;) {
    const ssize_t got = ::read(output_, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    // Locked only after the blocking read, so receivers can take frames while the reader waits for
    // more.
    std::lock_guard lock(mutex_);
    // Zero is the end of the output; other read errors are treated alike. Waiters are woken so
    // they don't sit out their timeout.
    if (got <= 0) {
      output_closed_ = true;
      arrived_.notify_all();
      return;
    }
    buffer_.append(piece, static_cast<std::size_t>(got));
    arrived_.notify_all();
  }
}

// Writes the bytes unframed, so a test can also send broken or split frames. A pipe may accept
// only part, hence the loop; after close_input nothing is sent.
void ServerProcess::send_raw(std::string_view bytes) {
  while (!bytes.empty() && input_ >= 0) {
    const ssize_t wrote = ::write(input_, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // the server has gone; what it answered is checked by the caller
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void ServerProcess::send(const Json& message) {
  const std::string body = message.dump();
  // The length counts bytes of UTF-8, not characters: an unescaped é adds two.
  send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

// Doesn't wait for the answer; response() with the same id fetches it.
void ServerProcess::request(int id, const std::string& method, Json params) {
  send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
}

void ServerProcess::notify(const std::string& method, Json params) {
  send(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void ServerProcess::close_input() {
  if (input_ >= 0) ::close(input_);
  // The -1 makes a second call, such as the destructor's, do nothing and stops send_raw.
  input_ = -1;
}

// One whole frame from the front of the buffer; the caller holds the lock.
std::optional<Json> ServerProcess::take_frame() {
  const std::size_t header_end = buffer_.find("\r\n\r\n");
  if (header_end == std::string::npos) return std::nullopt;
  const std::string prefix = "Content-Length: ";
  if (buffer_.compare(0, prefix.size(), prefix) != 0) {
    throw std::runtime_error("the server wrote a frame without Content-Length: " + buffer_);
  }
  // stoul stops at the carriage return, so what follows the digits in the substring has no effect.
  const std::size_t length = std::stoul(buffer_.substr(prefix.size(), header_end));
  const std::size_t body_start = header_end + 4;
  // For `Content-Length: 2` the header ends at 17 and the body starts at 21, so 23 bytes are
  // needed. Until then the buffer stays untouched.
  if (buffer_.size() < body_start + length) return std::nullopt;
  Json message = Json::parse(buffer_.substr(body_start, length));
  buffer_.erase(0, body_start + length);
  return message;
}

std::optional<Json> ServerProcess::receive(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tried before looking at output_closed_, so frames written just before the server exited are
    // still delivered.
    if (auto message = take_frame()) return message;
    if (output_closed_) return std::nullopt;
    // The deadline is absolute, so partial frames that wake the loop don't extend it. One last try
    // catches a frame that came in with the timeout.
    if (arrived_.wait_until(lock, deadline) == std::cv_status::timeout) return take_frame();
  }
}

// Messages may arrive in another order than the test asks for them. Those passed over are kept in
// arrival order and searched first next time. kept_ has no lock, so calls belong on one thread.
std::optional<Json> ServerProcess::first_matching(const std::function<bool(const Json&)>& wanted,
                                                  std::chrono::milliseconds timeout) {
  for (auto kept = kept_.begin(); kept != kept_.end(); ++kept) {
    if (wanted(*kept)) {
      Json message = std::move(*kept);
      kept_.erase(kept);
      return message;
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // All messages share one deadline. Clamped to zero, a late call still takes a frame that is
    // already buffered.
    auto message = receive(std::max(left, 0ms));
    if (!message) return std::nullopt;
    if (wanted(*message)) return message;
    kept_.push_back(std::move(*message));
  }
}

std::optional<Json> ServerProcess::response(int id, std::chrono::milliseconds timeout) {
  return first_matching(
      [id](const Json& message) {
        // A request from the server has an id too, possibly the same one; only the missing method
        // marks a response.
        return !message.contains("method") && message.contains("id") && message["id"] == id;
      },
      timeout);
}

std::optional<Json> ServerProcess::notification(const std::string& method,
                                                std::chrono::milliseconds timeout) {
  return first_matching(
      [&method](const Json& message) { return message.value("method", "") == method; }, timeout);
}

// Uses id 1, so a test's later requests need other ids. Without encodings the capability is left
// out altogether, not sent as an empty list.
std::optional<Json> ServerProcess::initialize(std::optional<std::vector<std::string>> encodings) {
  Json capabilities = Json::object();
  if (encodings) capabilities["general"] = {{"positionEncodings", *encodings}};
  request(1, "initialize",
          {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", capabilities}});
  auto result = response(1);
  notify("initialized", Json::object());
  return result;
}

// Returns the raw bytes not yet taken as frames, once the output ends or with whatever is there at
// the timeout.
std::string ServerProcess::all_output(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, timeout, [this] { return output_closed_; });
  return buffer_;
}

std::optional<int> ServerProcess::wait_exit(std::chrono::milliseconds timeout) {
  // A child can be reaped only once, so the status is remembered for later calls, the destructor's
  // among them.
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Death by signal is reported as the shell does: SIGKILL, 9, gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    // Checked after waitpid, so even a zero timeout looks once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
}

}  // namespace zorvi::testing

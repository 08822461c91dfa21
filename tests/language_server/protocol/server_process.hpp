// A protocol-level client for tests: runs the real zorvi-language-server as a child process over
// pipes and speaks framed JSON-RPC to it. Every wait has a timeout, so a server that hangs fails
// the test instead of stalling it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zorvi::testing {

using Json = nlohmann::json;
using namespace std::chrono_literals;

class ServerProcess {
 public:
  // Starts the program with these arguments; its standard error goes to error_path when one is
  // given. Otherwise the server must write nothing there: anything it wrote fails the test when
  // the process object goes away.
  explicit ServerProcess(const std::string& program, const std::vector<std::string>& arguments = {},
                         const std::string& error_path = "");
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Sends the message in a frame of its own.
  void send(const Json& message);
  // Sends bytes as they are, frame or not.
  void send_raw(std::string_view bytes);
  void request(int id, const std::string& method, Json params);
  void notify(const std::string& method, Json params);
  // Closes the server's standard input: the end of its input.
  void close_input();

  // The next message the server wrote, or nothing when none came in time.
  std::optional<Json> receive(std::chrono::milliseconds timeout = 10s);
  // The response with this id; notifications that come before it are kept for notification().
  std::optional<Json> response(int id, std::chrono::milliseconds timeout = 10s);
  // The next notification with this method, taking kept ones first.
  std::optional<Json> notification(const std::string& method,
                                   std::chrono::milliseconds timeout = 10s);
  // Sends initialize (offering these position encodings, when given) and initialized, and
  // returns the initialize response.
  std::optional<Json> initialize(std::optional<std::vector<std::string>> encodings = {});

  // The exit status once the server has ended, or nothing when it has not in time.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = 10s);
  // Everything the server wrote to its standard output once it has closed it.
  std::string all_output(std::chrono::milliseconds timeout = 10s);

 private:
  void read_output();
  std::optional<Json> take_frame();
  // The first message, kept or new, that the predicate accepts; the others are kept.
  std::optional<Json> first_matching(const std::function<bool(const Json&)>& wanted,
                                     std::chrono::milliseconds timeout);

  std::string quiet_path_;  // where standard error goes when it must stay empty
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::optional<int> status_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string buffer_;
  bool output_closed_ = false;
  std::vector<Json> kept_;
};

}  // namespace zorvi::testing

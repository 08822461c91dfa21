// The language server's protocol side: the lifecycle, and the mapping of each LSP message to the
// language logic, with the answer JSON-RPC asks for on anything else. One message in, the
// messages to send out; it reads and writes no stream itself.
#pragma once

#include <string>
#include <vector>

#include "logic/document_store.hpp"
#include "logic/line_index.hpp"
#include "transport/json_rpc.hpp"

namespace zorvi::language_server::protocol {

using transport::Json;
using transport::Message;

class Server {
 public:
  // Handles one message and appends the responses and notifications it causes, in order.
  void handle(const Message& message, std::vector<Json>& outgoing);

  bool exit_requested() const { return exit_requested_; }
  // The status the process ends with: 0 when shutdown came before exit (or the end of the
  // input), 1 otherwise.
  int exit_status() const { return state_ == State::shut_down ? 0 : 1; }

 private:
  enum class State { uninitialized, running, shut_down };

  void handle_request(const Message& request, std::vector<Json>& outgoing);
  void handle_notification(const Message& notification, std::vector<Json>& outgoing);
  // A request of the running server: its result, or an error response.
  Json answer(const Message& request);

  void did_open(const Json& params, std::vector<Json>& outgoing);
  void did_change(const Json& params, std::vector<Json>& outgoing);
  void did_close(const Json& params, std::vector<Json>& outgoing);
  Json publish(const std::string& uri, const Document& document) const;

  State state_ = State::uninitialized;
  bool exit_requested_ = false;
  PositionEncoding encoding_ = PositionEncoding::utf16;
  DocumentStore documents_;
};

}  // namespace zorvi::language_server::protocol

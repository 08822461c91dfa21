// The language server's protocol side: the lifecycle, and the mapping of each LSP message to the
// language logic, with the answer JSON-RPC asks for on anything else. One message in, the
// message bodies to send out; it reads and writes no stream itself.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "logic/document_store.hpp"
#include "logic/line_index.hpp"
#include "logic/token_cache.hpp"
#include "transport/json_rpc.hpp"

namespace zorvi::language_server::protocol {

using transport::Json;
using transport::Message;

// What the messages that have arrived but wait to be handled say about a request: a request
// whose document has changed since is stale, and is answered at once with ContentModified
// instead of keeping the change waiting.
class Lookahead {
 public:
  virtual ~Lookahead() = default;
  // Whether a waiting didChange, didOpen or didClose is for this document.
  virtual bool changes_document(const std::string& uri) const = 0;
  // Whether a waiting $/cancelRequest names this request.
  virtual bool cancels(const Json& id) const = 0;
};

class Server {
 public:
  // Handles one message and appends the bodies of the responses and notifications it causes,
  // in order. The lookahead, when given, must outlive the call.
  void handle(const Message& message, std::vector<std::string>& outgoing,
              const Lookahead* lookahead = nullptr);

  bool exit_requested() const { return exit_requested_; }
  // The status the process ends with: 0 when shutdown came before exit (or the end of the
  // input), 1 otherwise.
  int exit_status() const { return state_ == State::shut_down ? 0 : 1; }

 private:
  enum class State { uninitialized, running, shut_down };

  // A document's tokens, kept line by line; the last ones sent, which a delta request refers
  // to by their id, are the cache's last.
  struct DocumentTokens {
    TokenCache cache;
    std::string result_id;
  };

  void handle_request(const Message& request, std::vector<std::string>& outgoing,
                      const Lookahead* lookahead);
  void handle_notification(const Message& notification, std::vector<std::string>& outgoing);
  // A request of the running server: the body of its result, or of an error response.
  std::string answer(const Message& request, const Lookahead* lookahead);
  // A request about one document; the document is null when it is not open.
  std::string answer_document(const Message& request, const Document* document,
                              const std::string& uri);

  void did_open(const Json& params, std::vector<std::string>& outgoing);
  void did_change(const Json& params, std::vector<std::string>& outgoing);
  void did_close(const Json& params, std::vector<std::string>& outgoing);
  // Also notes on the document whether it has no errors.
  std::string publish(const std::string& uri, Document& document) const;

  State state_ = State::uninitialized;
  bool exit_requested_ = false;
  PositionEncoding encoding_ = PositionEncoding::utf16;
  DocumentStore documents_;
  std::unordered_map<std::string, DocumentTokens> tokens_;
  std::uint64_t next_result_id_ = 1;
};

}  // namespace zorvi::language_server::protocol

// JSON-RPC 2.0 messages: what an incoming body is (request, notification, response or invalid),
// and the responses, errors and notifications sent back. Never throws on any input.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zorvi::language_server::transport {

using Json = nlohmann::json;

// Error codes of JSON-RPC and of the LSP.
enum class ErrorCode : int {
  parse_error = -32700,
  invalid_request = -32600,
  method_not_found = -32601,
  invalid_params = -32602,
  internal_error = -32603,
  server_not_initialized = -32002,
  request_cancelled = -32800,
  content_modified = -32801,
};

struct Message {
  enum class Kind { request, notification, response, invalid };
  Kind kind = Kind::invalid;
  Json id;  // requests: an integer or a string; invalid: the id when it could be read, else null
  std::string method;
  Json params;                                   // null when absent
  ErrorCode error = ErrorCode::invalid_request;  // invalid: the code to answer with
  std::string problem;                           // invalid: why
};

// Reads one frame's body. Bodies that are not JSON give an invalid message with parse_error.
// A string escape of half a UTF-16 surrogate pair, which editors send when a character is cut in
// two, is read as U+FFFD instead of failing the whole message.
Message read_message(std::string_view body);

// The body with every escape of an unpaired surrogate ("\ud83d" alone) made "\ufffd", the same
// length; escapes of other characters and the other bytes stay as they are.
std::string replace_lone_surrogates(std::string_view body);

Json result_response(const Json& id, Json result);
// A response body around a result that is already JSON text, written without a tree.
std::string result_body(const Json& id, std::string_view result_json);
Json error_response(const Json& id, ErrorCode code, std::string message);
Json notification(std::string method, Json params);

// The message as a frame body; strings that are not UTF-8 are written with replacement
// characters instead of failing.
std::string serialize(const Json& message);

}  // namespace zorvi::language_server::transport

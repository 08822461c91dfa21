// Classification of incoming JSON-RPC messages and construction of outgoing ones.
#include "transport/json_rpc.hpp"

#include <utility>

namespace zorvi::language_server::transport {

namespace {

Message invalid(Json id, ErrorCode code, std::string problem) {
  Message message;
  message.kind = Message::Kind::invalid;
  message.id = std::move(id);
  message.error = code;
  message.problem = std::move(problem);
  return message;
}

bool is_valid_id(const Json& id) { return id.is_string() || id.is_number_integer(); }

}  // namespace

Message read_message(std::string_view body) {
  Json value = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    return invalid(nullptr, ErrorCode::parse_error, "Parse error: the message is not JSON.");
  }
  if (!value.is_object()) {
    return invalid(nullptr, ErrorCode::invalid_request,
                   "Invalid request: a message must be a JSON object.");
  }
  const auto id = value.find("id");
  const bool has_id = id != value.end();
  Json valid_id = has_id && is_valid_id(*id) ? *id : Json(nullptr);
  const auto version = value.find("jsonrpc");
  if (version == value.end() || *version != "2.0") {
    return invalid(std::move(valid_id), ErrorCode::invalid_request,
                   "Invalid request: \"jsonrpc\" must be \"2.0\".");
  }
  const auto method = value.find("method");
  if (method == value.end()) {
    if (has_id && (value.contains("result") || value.contains("error"))) {
      Message response;
      response.kind = Message::Kind::response;
      response.id = std::move(valid_id);
      return response;
    }
    return invalid(std::move(valid_id), ErrorCode::invalid_request,
                   "Invalid request: the message has no method.");
  }
  if (!method->is_string()) {
    return invalid(std::move(valid_id), ErrorCode::invalid_request,
                   "Invalid request: the method must be a string.");
  }
  if (has_id && !is_valid_id(*id)) {
    return invalid(nullptr, ErrorCode::invalid_request,
                   "Invalid request: the id must be an integer or a string.");
  }
  Message message;
  message.kind = has_id ? Message::Kind::request : Message::Kind::notification;
  message.id = std::move(valid_id);
  message.method = method->get<std::string>();
  if (const auto params = value.find("params"); params != value.end()) {
    message.params = std::move(*params);
  }
  return message;
}

Json result_response(const Json& id, Json result) {
  return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json error_response(const Json& id, ErrorCode code, std::string message) {
  return Json{{"jsonrpc", "2.0"},
              {"id", id},
              {"error", {{"code", static_cast<int>(code)}, {"message", std::move(message)}}}};
}

Json notification(std::string method, Json params) {
  return Json{{"jsonrpc", "2.0"}, {"method", std::move(method)}, {"params", std::move(params)}};
}

std::string serialize(const Json& message) {
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zorvi::language_server::transport

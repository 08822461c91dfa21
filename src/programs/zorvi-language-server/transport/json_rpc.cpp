// Classification of incoming JSON-RPC messages and construction of outgoing ones.
#include "transport/json_rpc.hpp"

#include <utility>

namespace zorvi::language_server::transport {

namespace {

// Parses a body into a Json tree, with a second attempt on repaired text if the first fails, then
// sorts it into a message kind by testing version, method and id in that order. The first failed
// test returns early through this helper and so decides the error code and text. For sending,
// small builders make trees that serialize turns into text, while result_body joins text directly.
// No state is kept between calls.
Message invalid(Json id, ErrorCode code, std::string problem) {
  Message message;
  message.kind = Message::Kind::invalid;
  message.id = std::move(id);
  message.error = code;
  message.problem = std::move(problem);
  return message;
}

// Signed and unsigned integers both pass; 1.0 is parsed as a floating-point number and does not.
bool is_valid_id(const Json& id) { return id.is_string() || id.is_number_integer(); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape at `at`, or -1 when there is none there.
long escaped_unit(std::string_view text, std::size_t at) {
  // The length test comes first, which lets callers pass a position beyond the end.
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = hex_value(text[i]);
    if (digit < 0) return -1;
    // For d83d the value grows 13, 216, 3459, 55357, which is 0xD83D.
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high_surrogate(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string replace_lone_surrogates(std::string_view body) {
  std::string text(body);
  // In JSON a backslash only ever begins an escape, so escapes are read whole from left to
  // right: the "u" after an escaped backslash (\\u) is text, not an escape.
  for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at)) {
    const long unit = escaped_unit(text, at);
    if (unit < 0) {
      // After a backslash that ends the text this steps past the size, where find gives npos and
      // the loop stops.
      at += 2;
      continue;
    }
    if (is_high_surrogate(unit) && is_low_surrogate(escaped_unit(text, at + 6))) {
      at += 12;
      continue;
    }
    if (is_high_surrogate(unit) || is_low_surrogate(unit)) text.replace(at + 2, 4, "fffd");
    at += 6;
  }
  return text;
}

Message read_message(std::string_view body) {
  Json value = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  // Only a body that fails is searched for unpaired surrogates: well-formed ones cost nothing.
  if (value.is_discarded() && body.find("\\u") != std::string_view::npos) {
    // Text that is broken in some other way fails again here and becomes a parse error below.
    value = Json::parse(replace_lone_surrogates(body), nullptr, /*allow_exceptions=*/false);
  }
  if (value.is_discarded()) {
    return invalid(nullptr, ErrorCode::parse_error, "Parse error: the message is not JSON.");
  }
  if (!value.is_object()) {
    return invalid(nullptr, ErrorCode::invalid_request,
                   "Invalid request: a message must be a JSON object.");
  }
  const auto id = value.find("id");
  const bool has_id = id != value.end();
  // Worked out before the other checks so that their failures can still carry the id; copied, not
  // moved, because the original is tested again below.
  Json valid_id = has_id && is_valid_id(*id) ? *id : Json(nullptr);
  const auto version = value.find("jsonrpc");
  if (version == value.end() || *version != "2.0") {
    return invalid(std::move(valid_id), ErrorCode::invalid_request,
                   "Invalid request: \"jsonrpc\" must be \"2.0\".");
  }
  const auto method = value.find("method");
  if (method == value.end()) {
    // An unusable id does not reject a response; it is passed on as null.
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
  // valid_id is null for a missing id and for a bad one, so the original decides. An explicit null
  // id counts as present and is refused here, not taken for a notification.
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

// The result goes in unparsed, so it must be one complete JSON value: id 7 and [] give
// {"id":7,"jsonrpc":"2.0","result":[]}.
std::string result_body(const Json& id, std::string_view result_json) {
  std::string body = R"({"id":)";
  body.append(id.dump(-1, ' ', false, Json::error_handler_t::replace))
      .append(R"(,"jsonrpc":"2.0","result":)")
      .append(result_json)
      .append("}");
  return body;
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
  // An indent of -1 keeps the output on one line, and false leaves non-ASCII characters as UTF-8
  // instead of escaping them.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zorvi::language_server::transport

// Classification of JSON-RPC bodies: every kind of message, and the error each invalid one gets.
#include "transport/json_rpc.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zorvi::language_server::transport {
namespace {

using Kind = Message::Kind;

struct ClassifyCase {
  const char* name;
  std::string body;
  Kind kind;
  Json id;
  ErrorCode error = ErrorCode::invalid_request;  // for invalid messages
};

TEST(JsonRpc, ReadMessage) {
  const ClassifyCase cases[] = {
      {"request", R"({"jsonrpc":"2.0","id":1,"method":"m","params":{}})", Kind::request, 1},
      {"request with a string id", R"({"jsonrpc":"2.0","id":"a","method":"m"})", Kind::request,
       "a"},
      {"notification", R"({"jsonrpc":"2.0","method":"m"})", Kind::notification, nullptr},
      {"response", R"({"jsonrpc":"2.0","id":4,"result":null})", Kind::response, 4},
      {"not JSON", "{\"jsonrpc\":", Kind::invalid, nullptr, ErrorCode::parse_error},
      {"empty body", "", Kind::invalid, nullptr, ErrorCode::parse_error},
      {"invalid UTF-8", "{\"jsonrpc\":\"2.0\",\"method\":\"\xFF\"}", Kind::invalid, nullptr,
       ErrorCode::parse_error},
      {"not an object", "[1,2]", Kind::invalid, nullptr},
      {"wrong version", R"({"jsonrpc":"1.0","id":7,"method":"m"})", Kind::invalid, 7},
      {"no version", R"({"id":7,"method":"m"})", Kind::invalid, 7},
      {"method not a string", R"({"jsonrpc":"2.0","id":2,"method":5})", Kind::invalid, 2},
      {"no method and no result", R"({"jsonrpc":"2.0","id":3})", Kind::invalid, 3},
      {"id of another type", R"({"jsonrpc":"2.0","id":1.5,"method":"m"})", Kind::invalid, nullptr},
      {"null id", R"({"jsonrpc":"2.0","id":null,"method":"m"})", Kind::invalid, nullptr},
  };
  for (const ClassifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Message message = read_message(c.body);
    EXPECT_EQ(message.kind, c.kind);
    EXPECT_EQ(message.id, c.id);
    if (c.kind == Kind::invalid) {
      EXPECT_EQ(message.error, c.error);
    }
  }
}

TEST(JsonRpc, DeeplyNestedInputIsReadWithoutExhaustingTheStack) {
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_EQ(read_message(deep).kind, Kind::invalid);
  const std::string params = R"({"jsonrpc":"2.0","method":"m","params":)" + deep + "}";
  EXPECT_EQ(read_message(params).kind, Kind::notification);
}

TEST(JsonRpc, OutgoingMessages) {
  EXPECT_EQ(serialize(result_response(1, nullptr)), R"({"id":1,"jsonrpc":"2.0","result":null})");
  EXPECT_EQ(serialize(error_response(nullptr, ErrorCode::parse_error, "bad")),
            R"({"error":{"code":-32700,"message":"bad"},"id":null,"jsonrpc":"2.0"})");
  // A string that is not UTF-8 is written with a replacement character, never an exception.
  EXPECT_EQ(serialize(notification("m", Json{{"t", "a\xFF"}})),
            "{\"jsonrpc\":\"2.0\",\"method\":\"m\",\"params\":{\"t\":\"a\xEF\xBF\xBD\"}}");
}

}  // namespace
}  // namespace zorvi::language_server::transport

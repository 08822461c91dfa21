// Classification of JSON-RPC bodies: every kind of message, and the error each invalid one gets.
#include "transport/json_rpc.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zorvi::language_server::transport {
namespace {

using Kind = Message::Kind;

// id is what the message must carry, null when the body has no usable one. error defaults to
// invalid_request, so just the rows that fail as JSON text name a code.
struct ClassifyCase {
  const char* name;
  std::string body;
  Kind kind;
  Json id;
  ErrorCode error = ErrorCode::invalid_request;  // for invalid messages
};

TEST(JsonRpc, ReadMessage) {
  // An invalid message keeps its id when that is a usable one, as with 7 in the wrong version row,
  // so that an error response can name the request. A fraction or an explicit null is no usable
  // id: the message is invalid and its id reads as null. The byte 0xFF never occurs in UTF-8, so
  // that row is a parse error and not an invalid request.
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
    // Rows of other kinds hold just the default error, which says nothing about them.
    if (c.kind == Kind::invalid) {
      EXPECT_EQ(message.error, c.error);
    }
  }
}

TEST(JsonRpc, DeeplyNestedInputIsReadWithoutExhaustingTheStack) {
  // With 200000 levels, code that called itself once per level could run out of stack. The bare
  // array is invalid as it is not an object; the same array as params must still give a
  // notification.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_EQ(read_message(deep).kind, Kind::invalid);
  const std::string params = R"({"jsonrpc":"2.0","method":"m","params":)" + deep + "}";
  EXPECT_EQ(read_message(params).kind, Kind::notification);
}

TEST(JsonRpc, UnpairedSurrogateEscapesBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::string escaped;   // inside a JSON string
    std::string replaced;  // the same after the repair
  };
  // The raw strings keep each backslash, so these are escapes as they stand in the JSON text. Of
  // two high halves the first is replaced and the second pairs with the low half after it. In the
  // escaped backslash row the first backslash escapes the second, which leaves "ud83d" as plain
  // characters.
  const Case cases[] = {
      {"a lone high half", R"(a\ud83d)", R"(a\ufffd)"},
      {"a lone low half", R"(\uDE00b)", R"(\ufffdb)"},
      {"a high half before another escape", R"(\ud83d\u0041)", R"(\ufffd\u0041)"},
      {"two high halves", R"(\ud83d\ud83d\ude00)", R"(\ufffd\ud83d\ude00)"},
      {"a pair stays", R"(\ud83d\ude00)", R"(\ud83d\ude00)"},
      {"an escaped backslash before u is text", R"(\\ud83d)", R"(\\ud83d)"},
      {"other escapes stay", R"(\n\"\\\u00e9)", R"(\n\"\\\u00e9)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two bodies differ only inside the params string, so the comparison also shows that the
    // text around it is unchanged.
    const std::string body = R"({"jsonrpc":"2.0","method":"m","params":")" + c.escaped + "\"}";
    const std::string repaired = R"({"jsonrpc":"2.0","method":"m","params":")" + c.replaced + "\"}";
    EXPECT_EQ(replace_lone_surrogates(body), repaired);
    const Message message = read_message(body);
    ASSERT_EQ(message.kind, Kind::notification);
    // The expected value is parsed from the repaired text, since the JSON parser refuses a lone
    // surrogate escape.
    EXPECT_EQ(message.params, Json::parse(repaired)["params"]);
  }
}

TEST(JsonRpc, OutgoingMessages) {
  // These compare exact text, so key order counts: the keys come in alphabetical order.
  EXPECT_EQ(serialize(result_response(1, nullptr)), R"({"id":1,"jsonrpc":"2.0","result":null})");
  EXPECT_EQ(serialize(error_response(nullptr, ErrorCode::parse_error, "bad")),
            R"({"error":{"code":-32700,"message":"bad"},"id":null,"jsonrpc":"2.0"})");
  // A string that is not UTF-8 is written with a replacement character, never an exception.
  EXPECT_EQ(serialize(notification("m", Json{{"t", "a\xFF"}})),
            "{\"jsonrpc\":\"2.0\",\"method\":\"m\",\"params\":{\"t\":\"a\xEF\xBF\xBD\"}}");
  // A result already written as JSON text goes in as it is.
  EXPECT_EQ(result_body("x", R"({"data":[1,2]})"),
            R"({"id":"x","jsonrpc":"2.0","result":{"data":[1,2]}})");
}

}  // namespace
}  // namespace zorvi::language_server::transport

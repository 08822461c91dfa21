// Harness "language_server": arbitrary bytes as the server's input, run in process through the
// transport, JSON-RPC and the LSP server until exit or the end of the input. It must never
// crash, leak or hang (the input ends, so every session ends), must end with status 0 or 1, and
// everything it writes must be well-formed frames of JSON-RPC 2.0 objects.
//
// Each input runs twice: once as raw bytes, which exercises the framing, and once cut at NUL
// bytes into bodies that are framed with their right lengths after an initialize request, so
// that mutations reach the JSON, the dispatch and the document logic instead of breaking a
// Content-Length.
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "harness.hpp"
#include "protocol/session.hpp"
#include "transport/frame_reader.hpp"

namespace zorvi::fuzz {

namespace {

using support::fail;
using support::Result;

std::string framed(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

constexpr std::string_view initialize_request =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{"general":)"
    R"({"positionEncodings":["utf-16"]}}}})";

std::string reframed(std::string_view input) {
  std::string stream = framed(initialize_request);
  for (;;) {
    const std::size_t cut = input.find('\0');
    stream += framed(input.substr(0, cut));
    if (cut == std::string_view::npos) return stream;
    input.remove_prefix(cut + 1);
  }
}

Result<void> check_output(const std::string& output) {
  std::istringstream stream(output);
  language_server::transport::FrameReader reader(stream);
  std::size_t index = 0;
  std::size_t framed_bytes = 0;
  for (;; ++index) {
    const auto frame = reader.next();
    if (frame.status == language_server::transport::Frame::Status::end) break;
    if (frame.status != language_server::transport::Frame::Status::body) {
      return fail("output frame " + std::to_string(index) + " is malformed");
    }
    framed_bytes += framed(frame.body).size();
    const auto message = nlohmann::json::parse(frame.body, nullptr, false);
    if (!message.is_object() || message.value("jsonrpc", "") != "2.0") {
      return fail("output frame " + std::to_string(index) +
                  " is not a JSON-RPC object: " + frame.body);
    }
    const bool response = message.contains("id");
    if (response == message.contains("method") ||
        (response && message.contains("result") == message.contains("error"))) {
      return fail("output frame " + std::to_string(index) + " is neither a response nor a " +
                  "notification: " + frame.body);
    }
  }
  // Every byte written belongs to a frame in the form the server writes.
  if (framed_bytes != output.size()) return fail("bytes outside the output frames");
  return {};
}

Result<void> run(const std::string& input) {
  std::ostringstream out;
  const int status =
      language_server::protocol::run_session(std::make_shared<std::istringstream>(input), out);
  if (status != 0 && status != 1) return fail("exit status " + std::to_string(status));
  return check_output(out.str());
}

}  // namespace

Result<void> check_input(std::string_view input) {
  if (auto raw = run(std::string(input)); !raw) return fail("raw input: " + raw.error());
  if (auto bodies = run(reframed(input)); !bodies) return fail("framed bodies: " + bodies.error());
  return {};
}

}  // namespace zorvi::fuzz

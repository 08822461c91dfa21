// Lifecycle and dispatch of LSP messages.
#include "protocol/server.hpp"

#include <exception>
#include <string_view>
#include <utility>

#include "logic/code_actions.hpp"
#include "logic/completion.hpp"
#include "logic/diagnostics.hpp"
#include "logic/folding.hpp"
#include "logic/hover.hpp"
#include "logic/outline.hpp"
#include "logic/semantic_tokens.hpp"
#include "protocol/lsp_types.hpp"

namespace zorvi::language_server::protocol {

namespace {

using transport::ErrorCode;
using transport::serialize;

std::string error_body(const Json& id, ErrorCode code, std::string message) {
  return serialize(transport::error_response(id, code, std::move(message)));
}

// For results built as a Json tree; the large ones, already written as JSON text, go through
// transport::result_body instead.
std::string result_body(const Json& id, Json result) {
  return serialize(transport::result_response(id, std::move(result)));
}

// The problem goes into the middle of a sentence, so it is a phrase without a closing full stop.
std::string invalid_params(const Json& id, const std::string& problem) {
  return error_body(id, ErrorCode::invalid_params, "Invalid params: " + problem + ".");
}

// The requests about one open document, each answered from its current text.
constexpr std::string_view document_methods[] = {
    "textDocument/hover",
    "textDocument/documentSymbol",
    "textDocument/foldingRange",
    "textDocument/semanticTokens/full",
    "textDocument/semanticTokens/full/delta",
    "textDocument/semanticTokens/range",
    "textDocument/codeAction",
    "textDocument/completion",
};

// Matches the whole name, case included. A method added to the list also needs its own branch in
// answer_document, or it falls through to the full semantic tokens at the end.
bool is_document_method(std::string_view method) {
  for (const std::string_view known : document_methods) {
    if (method == known) return true;
  }
  return false;
}

}  // namespace

void Server::handle(const Message& message, std::vector<std::string>& outgoing,
                    const Lookahead* lookahead) {
  switch (message.kind) {
    case Message::Kind::invalid:
      // Answered whatever the lifecycle state, since only handle_request and handle_notification
      // look at state_.
      outgoing.push_back(error_body(message.id, message.error, message.problem));
      return;
    case Message::Kind::response:
      return;  // the server sends no requests, so no response is awaited
    case Message::Kind::request:
      handle_request(message, outgoing, lookahead);
      return;
    case Message::Kind::notification:
      handle_notification(message, outgoing);
      return;
  }
}

void Server::handle_request(const Message& request, std::vector<std::string>& outgoing,
                            const Lookahead* lookahead) {
  if (state_ == State::uninitialized && request.method != "initialize") {
    outgoing.push_back(error_body(request.id, ErrorCode::server_not_initialized,
                                  "The server is not initialized."));
    return;
  }
  // Comes before answer, so after shutdown even a second initialize gets this error.
  if (state_ == State::shut_down) {
    outgoing.push_back(
        error_body(request.id, ErrorCode::invalid_request, "The server has been shut down."));
    return;
  }
  try {
    // answer returns one body and appends nothing itself, so a request gets a single response: if
    // it throws, nothing has been pushed yet and the error takes its place.
    outgoing.push_back(answer(request, lookahead));
  } catch (const std::exception& error) {
    // Only running out of memory gets here: the logic reports everything else as values.
    outgoing.push_back(error_body(request.id, ErrorCode::internal_error,
                                  std::string("Internal error: ") + error.what()));
  }
}

std::string Server::answer(const Message& request, const Lookahead* lookahead) {
  const std::string& method = request.method;
  const Json& id = request.id;
  if (method == "initialize") {
    if (state_ != State::uninitialized) {
      return error_body(id, ErrorCode::invalid_request, "The server is already initialized.");
    }
    auto encoding = read_initialize(request.params);
    // Returning here leaves the state uninitialized, so the client may send initialize again with
    // better parameters.
    if (!encoding) return invalid_params(id, encoding.error());
    encoding_ = encoding.value();
    state_ = State::running;
    return result_body(id, initialize_result(encoding_));
  }
  if (method == "shutdown") {
    // From here on exit_status gives 0, handle_request refuses every request, and exit is the one
    // notification still acted on.
    state_ = State::shut_down;
    return result_body(id, nullptr);
  }
  // Checked before the parameters are read, so an unknown method is reported as such even when its
  // parameters are malformed too.
  if (!is_document_method(method)) {
    return error_body(id, ErrorCode::method_not_found, "Unknown method: " + method);
  }
  auto uri = read_document_uri(request.params);
  if (!uri) return invalid_params(id, uri.error());
  // Cancellation is checked first: a request that is both cancelled and out of date gets
  // request_cancelled.
  if (lookahead && lookahead->cancels(id)) {
    return error_body(id, ErrorCode::request_cancelled, "The request was cancelled.");
  }
  // The answer would describe a version the editor has already left.
  if (lookahead && lookahead->changes_document(uri.value())) {
    return error_body(id, ErrorCode::content_modified,
                      "The document has changed since the request.");
  }
  return answer_document(request, documents_.find(uri.value()), uri.value());
}

// A document the client never opened has nothing to show: its requests get null, once their
// parameters have been read.
std::string Server::answer_document(const Message& request, const Document* document,
                                    const std::string& uri) {
  const std::string& method = request.method;
  const Json& id = request.id;
  if (method == "textDocument/hover" || method == "textDocument/completion") {
    auto place = read_document_position(request.params);
    if (!place) return invalid_params(id, place.error());
    if (!document) return result_body(id, nullptr);
    const TextPosition position = place.value().position;
    if (method == "textDocument/completion") {
      return result_body(id, completion_list(complete(*document, position, encoding_)));
    }
    // Both namespaces have a hover: the inner call finds the text for the position, the outer one
    // turns it into JSON. Unqualified, the name would find the protocol one.
    return result_body(id, protocol::hover(language_server::hover(*document, position, encoding_)));
  }
  if (method == "textDocument/codeAction") {
    auto asked = read_code_action(request.params);
    if (!asked) return invalid_params(id, asked.error());
    if (!document) return result_body(id, nullptr);
    // Kept in a named local because preferred_fixes returns pointers to fixes, which must stay
    // valid until code_actions has built its result.
    const std::vector<DocumentDiagnostic> diagnostics = diagnose(*document, encoding_);
    return result_body(id, code_actions(uri, fixes_in_range(diagnostics, asked.value().range),
                                        preferred_fixes(diagnostics), asked.value().only));
  }
  if (method == "textDocument/semanticTokens/range") {
    auto place = read_document_range(request.params);
    if (!place) return invalid_params(id, place.error());
    if (!document) return result_body(id, nullptr);
    // Whole lines: from the range's first to its last, which an end at a line's start leaves out.
    const TextRange range = place.value().range;
    const std::size_t last = range.end.character == 0 && range.end.line > range.start.line
                                 ? range.end.line - 1
                                 : range.end.line;
    // Sent without a result id, and tokens_ is left alone, so a range request does not disturb the
    // base of the next delta.
    return transport::result_body(
        id,
        protocol::semantic_tokens("", line_tokens(*document, encoding_, range.start.line, last)));
  }
  // Stays empty for the other methods, which makes a full request take the non-delta path below.
  std::string previous_result_id;
  if (method == "textDocument/semanticTokens/full/delta") {
    auto previous = read_previous_result_id(request.params);
    if (!previous) return invalid_params(id, previous.error());
    previous_result_id = std::move(previous).value();
  }
  if (!document) return result_body(id, nullptr);
  if (method == "textDocument/documentSymbol") {
    return transport::result_body(id, document_symbols(outline(*document, encoding_)));
  }
  if (method == "textDocument/foldingRange") {
    return transport::result_body(
        id, protocol::folding_ranges(language_server::folding_ranges(*document)));
  }
  // Full tokens, or the delta from those sent before when the client still holds them.
  DocumentTokens& tokens = tokens_[uri];
  // The emptiness test matters: a new entry in tokens_ has an empty result_id, which would equal
  // the empty id of a full request and produce a delta against nothing.
  const bool delta = !previous_result_id.empty() && previous_result_id == tokens.result_id;
  // A copy, taken before the call to tokens below, which makes the new tokens the cache's last and
  // so replaces the ones the delta starts from.
  const std::vector<std::uint32_t> previous =
      delta ? tokens.cache.last() : std::vector<std::uint32_t>();
  const std::vector<std::uint32_t>& data = tokens.cache.tokens(*document, encoding_);
  // The counter is shared by all documents and goes up with each answer, so an id from before a
  // close and reopen matches no later entry. If a full answer was "1", a delta request naming "1"
  // gets edits under "2"; naming "1" again then gets full tokens under "3".
  tokens.result_id = std::to_string(next_result_id_++);
  return transport::result_body(id, delta ? semantic_tokens_delta(tokens.result_id, previous, data)
                                          : protocol::semantic_tokens(tokens.result_id, data));
}

void Server::handle_notification(const Message& notification, std::vector<std::string>& outgoing) {
  const std::string& method = notification.method;
  // Handled ahead of the state check, so exit works even before initialize. It only sets the flag;
  // the process status comes from whether shutdown was seen.
  if (method == "exit") {
    exit_requested_ = true;
    return;
  }
  // Before initialize and after shutdown, notifications other than exit are dropped; so are
  // unknown ones, "$/" ones among them ($/cancelRequest is read ahead, see Lookahead).
  if (state_ != State::running) return;
  try {
    if (method == "textDocument/didOpen") {
      did_open(notification.params, outgoing);
    } else if (method == "textDocument/didChange") {
      did_change(notification.params, outgoing);
    } else if (method == "textDocument/didClose") {
      did_close(notification.params, outgoing);
    }
  } catch (const std::exception&) {
    // Out of memory: a notification has no one to answer, so the document keeps its state.
  }
}

void Server::did_open(const Json& params, std::vector<std::string>& outgoing) {
  auto opened = read_did_open(params);
  if (!opened) return;  // a notification of the wrong shape is ignored
  OpenedDocument& item = opened.value();
  // Opening again starts with no cached tokens, so a delta request with an earlier id is answered
  // in full.
  tokens_.erase(item.uri);
  Document& document = documents_.open(item.uri, std::move(item.text), item.version);
  outgoing.push_back(publish(item.uri, document));
}

void Server::did_change(const Json& params, std::vector<std::string>& outgoing) {
  auto changed = read_did_change(params);
  if (!changed) return;
  Document* document = documents_.find(changed.value().uri);
  if (!document) return;
  // Applied in order, each range counted in the text the previous change left. With "ab",
  // inserting "x" at 0:0 gives "xab", and a following 0:1 to 0:2 then covers "a". The cached
  // tokens are kept, since the next delta is computed from them.
  for (ContentChange& change : changed.value().changes) {
    if (change.range) {
      document->replace_range(*change.range, change.text, encoding_);
    } else {
      document->replace_all(std::move(change.text));
    }
  }
  // Set before publishing, so the diagnostics carry the version they were computed for. They are
  // computed once, after all the changes, not for each.
  document->set_version(changed.value().version);
  outgoing.push_back(publish(changed.value().uri, *document));
}

void Server::did_close(const Json& params, std::vector<std::string>& outgoing) {
  auto uri = read_document_uri(params);
  // The uri is tested first, so close is not called without one. When close reports false, nothing
  // is published.
  if (!uri || !documents_.close(uri.value())) return;
  tokens_.erase(uri.value());
  // Clears the closed document's problems in the editor.
  outgoing.push_back(serialize(publish_diagnostics(uri.value(), std::nullopt, {})));
}

std::string Server::publish(const std::string& uri, Document& document) const {
  const std::vector<DocumentDiagnostic> diagnostics = diagnose(document, encoding_);
  // Opening and changing a document both end here, so the mark is renewed with each new text.
  document.set_known_valid(diagnostics.empty());
  return serialize(publish_diagnostics(uri, document.version(), diagnostics));
}

}  // namespace zorvi::language_server::protocol

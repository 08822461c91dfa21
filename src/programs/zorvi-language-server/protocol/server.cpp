// Lifecycle and dispatch of LSP messages.
#include "protocol/server.hpp"

#include <exception>
#include <utility>

#include "logic/diagnostics.hpp"
#include "logic/folding.hpp"
#include "logic/hover.hpp"
#include "logic/outline.hpp"
#include "logic/semantic_tokens.hpp"
#include "protocol/lsp_types.hpp"

namespace zorvi::language_server::protocol {

namespace {

using transport::ErrorCode;

Json invalid_params(const Json& id, const std::string& problem) {
  return transport::error_response(id, ErrorCode::invalid_params,
                                   "Invalid params: " + problem + ".");
}

}  // namespace

void Server::handle(const Message& message, std::vector<Json>& outgoing) {
  switch (message.kind) {
    case Message::Kind::invalid:
      outgoing.push_back(transport::error_response(message.id, message.error, message.problem));
      return;
    case Message::Kind::response:
      return;  // the server sends no requests, so no response is awaited
    case Message::Kind::request:
      handle_request(message, outgoing);
      return;
    case Message::Kind::notification:
      handle_notification(message, outgoing);
      return;
  }
}

void Server::handle_request(const Message& request, std::vector<Json>& outgoing) {
  if (state_ == State::uninitialized && request.method != "initialize") {
    outgoing.push_back(transport::error_response(request.id, ErrorCode::server_not_initialized,
                                                 "The server is not initialized."));
    return;
  }
  if (state_ == State::shut_down) {
    outgoing.push_back(transport::error_response(request.id, ErrorCode::invalid_request,
                                                 "The server has been shut down."));
    return;
  }
  try {
    outgoing.push_back(answer(request));
  } catch (const std::exception& error) {
    // Only running out of memory gets here: the logic reports everything else as values.
    outgoing.push_back(transport::error_response(request.id, ErrorCode::internal_error,
                                                 std::string("Internal error: ") + error.what()));
  }
}

Json Server::answer(const Message& request) {
  const std::string& method = request.method;
  const Json& id = request.id;
  if (method == "initialize") {
    if (state_ != State::uninitialized) {
      return transport::error_response(id, ErrorCode::invalid_request,
                                       "The server is already initialized.");
    }
    auto encoding = read_initialize(request.params);
    if (!encoding) return invalid_params(id, encoding.error());
    encoding_ = encoding.value();
    state_ = State::running;
    return transport::result_response(id, initialize_result(encoding_));
  }
  if (method == "shutdown") {
    state_ = State::shut_down;
    return transport::result_response(id, nullptr);
  }

  const bool positional = method == "textDocument/hover";
  const bool document_request = positional || method == "textDocument/documentSymbol" ||
                                method == "textDocument/foldingRange" ||
                                method == "textDocument/semanticTokens/full";
  if (!document_request) {
    return transport::error_response(id, ErrorCode::method_not_found, "Unknown method: " + method);
  }
  auto uri = read_document_uri(request.params);
  if (!uri) return invalid_params(id, uri.error());
  // A document the client never opened has nothing to show.
  const Document* document = documents_.find(uri.value());

  if (positional) {
    auto place = read_document_position(request.params);
    if (!place) return invalid_params(id, place.error());
    if (!document) return transport::result_response(id, nullptr);
    return transport::result_response(
        id, protocol::hover(language_server::hover(*document, place.value().position, encoding_)));
  }
  if (!document) return transport::result_response(id, nullptr);
  if (method == "textDocument/documentSymbol") {
    return transport::result_response(id, document_symbols(outline(*document, encoding_)));
  }
  if (method == "textDocument/foldingRange") {
    return transport::result_response(
        id, protocol::folding_ranges(language_server::folding_ranges(*document)));
  }
  return transport::result_response(
      id, protocol::semantic_tokens(language_server::semantic_tokens(*document, encoding_)));
}

void Server::handle_notification(const Message& notification, std::vector<Json>& outgoing) {
  const std::string& method = notification.method;
  if (method == "exit") {
    exit_requested_ = true;
    return;
  }
  // Before initialize and after shutdown, notifications other than exit are dropped; so are
  // unknown ones, "$/" ones among them ($/cancelRequest: every request is answered at once).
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

void Server::did_open(const Json& params, std::vector<Json>& outgoing) {
  auto opened = read_did_open(params);
  if (!opened) return;  // a notification of the wrong shape is ignored
  OpenedDocument& item = opened.value();
  const Document& document = documents_.open(item.uri, std::move(item.text), item.version);
  outgoing.push_back(publish(item.uri, document));
}

void Server::did_change(const Json& params, std::vector<Json>& outgoing) {
  auto changed = read_did_change(params);
  if (!changed) return;
  Document* document = documents_.find(changed.value().uri);
  if (!document) return;
  for (ContentChange& change : changed.value().changes) {
    if (change.range) {
      document->replace_range(*change.range, change.text, encoding_);
    } else {
      document->replace_all(std::move(change.text));
    }
  }
  document->set_version(changed.value().version);
  outgoing.push_back(publish(changed.value().uri, *document));
}

void Server::did_close(const Json& params, std::vector<Json>& outgoing) {
  auto uri = read_document_uri(params);
  if (!uri || !documents_.close(uri.value())) return;
  // Clears the closed document's problems in the editor.
  outgoing.push_back(publish_diagnostics(uri.value(), std::nullopt, {}));
}

Json Server::publish(const std::string& uri, const Document& document) const {
  return publish_diagnostics(uri, document.version(), diagnose(document, encoding_));
}

}  // namespace zorvi::language_server::protocol

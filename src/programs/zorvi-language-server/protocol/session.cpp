// The read-handle-write loop, with the reading on a thread of its own.
#include "protocol/session.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/server.hpp"
#include "transport/frame_reader.hpp"
#include "transport/frame_writer.hpp"
#include "transport/json_rpc.hpp"

namespace zorvi::language_server::protocol {

namespace {

// A message read ahead, with what the lookahead asks of it worked out once.
struct Arrived {
  Message message;
  std::string changed_uri;  // a didOpen, didChange or didClose: its document
  Json cancelled_id;        // a $/cancelRequest: the request it names
};

Arrived arrived(Message message) {
  Arrived item{std::move(message), {}, nullptr};
  const Message& read = item.message;
  if (read.kind != Message::Kind::notification || !read.params.is_object()) return item;
  if (read.method == "textDocument/didOpen" || read.method == "textDocument/didChange" ||
      read.method == "textDocument/didClose") {
    const auto document = read.params.find("textDocument");
    if (document != read.params.end() && document->is_object()) {
      const auto uri = document->find("uri");
      if (uri != document->end() && uri->is_string()) item.changed_uri = uri->get<std::string>();
    }
  } else if (read.method == "$/cancelRequest") {
    const auto id = read.params.find("id");
    if (id != read.params.end()) item.cancelled_id = *id;
  }
  return item;
}

// The messages read and not yet handled, shared by the reader and the main thread.
class Inbox final : public Lookahead {
 public:
  void push(Arrived item) {
    {
      const std::lock_guard lock(mutex_);
      waiting_.push_back(std::move(item));
    }
    changed_.notify_one();
  }
  void close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_one();
  }
  // The next message, or false once the input has ended and every message has been taken.
  bool take(Message& message) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || !waiting_.empty(); });
    if (waiting_.empty()) return false;
    message = std::move(waiting_.front().message);
    waiting_.pop_front();
    return true;
  }

  bool changes_document(const std::string& uri) const override {
    const std::lock_guard lock(mutex_);
    for (const Arrived& item : waiting_) {
      if (item.changed_uri == uri) return true;
    }
    return false;
  }
  bool cancels(const Json& id) const override {
    const std::lock_guard lock(mutex_);
    for (const Arrived& item : waiting_) {
      if (!item.cancelled_id.is_null() && item.cancelled_id == id) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Arrived> waiting_;
  bool closed_ = false;
};

void read_all(std::istream& input, Inbox& inbox) {
  transport::FrameReader reader(input);
  for (;;) {
    const transport::Frame frame = reader.next();
    if (frame.status == transport::Frame::Status::end) break;
    // A frame without a usable length has no id to answer; the reader has skipped it.
    if (frame.status == transport::Frame::Status::malformed) continue;
    Arrived item = arrived(transport::read_message(frame.body));
    // Nothing after exit is handled, so the reader ends there and the session can wait for it.
    const bool exit =
        item.message.kind == Message::Kind::notification && item.message.method == "exit";
    inbox.push(std::move(item));
    if (exit) break;
  }
  inbox.close();
}

}  // namespace

int run_session(std::shared_ptr<std::istream> input, std::ostream& output) {
  // The reader ends after exit or at the end of the input, and the session waits for it; but
  // when the output fails it may still be waiting for input, so it shares the input and the
  // inbox, and is left to end with the process.
  const auto inbox = std::make_shared<Inbox>();
  std::thread reader([inbox, input] { read_all(*input, *inbox); });
  Server server;
  std::vector<std::string> outgoing;
  Message message;
  while (!server.exit_requested() && inbox->take(message)) {
    outgoing.clear();
    server.handle(message, outgoing, inbox.get());
    for (const std::string& body : outgoing) {
      if (!transport::write_frame(output, body)) {
        reader.detach();
        return 1;
      }
    }
  }
  reader.join();
  return server.exit_status();
}

}  // namespace zorvi::language_server::protocol

// The read-handle-write loop.
#include "protocol/session.hpp"

#include <vector>

#include "protocol/server.hpp"
#include "transport/frame_reader.hpp"
#include "transport/frame_writer.hpp"
#include "transport/json_rpc.hpp"

namespace zorvi::language_server::protocol {

int run_session(std::istream& input, std::ostream& output) {
  transport::FrameReader reader(input);
  Server server;
  std::vector<Json> outgoing;
  while (!server.exit_requested()) {
    const transport::Frame frame = reader.next();
    if (frame.status == transport::Frame::Status::end) break;
    // A frame without a usable length has no id to answer; the reader has skipped it.
    if (frame.status == transport::Frame::Status::malformed) continue;
    outgoing.clear();
    server.handle(transport::read_message(frame.body), outgoing);
    for (const Json& message : outgoing) {
      if (!transport::write_frame(output, transport::serialize(message))) return 1;
    }
  }
  return server.exit_status();
}

}  // namespace zorvi::language_server::protocol

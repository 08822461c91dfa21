// Framing of outgoing messages.
#include "transport/frame_writer.hpp"

#include <string>

namespace zorvi::language_server::transport {

// Counts the body in bytes, writes header and body unformatted, then flushes, so a failure in any
// of these steps shows in the stream state returned.
bool write_frame(std::ostream& output, std::string_view body) {
  const std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  output.write(header.data(), static_cast<std::streamsize>(header.size()));
  output.write(body.data(), static_cast<std::streamsize>(body.size()));
  output.flush();
  return static_cast<bool>(output);
}

}  // namespace zorvi::language_server::transport

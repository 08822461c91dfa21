// Writes one message body as a base-protocol frame.
#pragma once

#include <ostream>
#include <string_view>

namespace zorvi::language_server::transport {

// Writes "Content-Length: N\r\n\r\n" and the body, then flushes. False when the stream failed.
bool write_frame(std::ostream& output, std::string_view body);

}  // namespace zorvi::language_server::transport

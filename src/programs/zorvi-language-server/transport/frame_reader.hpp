// Reads the base protocol's frames, a header block with Content-Length and then that many bytes
// of body, from a byte stream. Never throws and never reads past what a frame announces.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace zorvi::language_server::transport {

struct Frame {
  enum class Status {
    body,       // a whole frame: body holds its bytes
    malformed,  // a header block whose Content-Length is unusable; it has been skipped
    end,        // the input ended (also in the middle of a frame)
  };
  Status status = Status::end;
  std::string body;
  std::string problem;  // for malformed: what was wrong
};

class FrameReader {
 public:
  explicit FrameReader(std::istream& input) : input_(input) {}

  // The next frame. Lines before a "Content-Length" header are skipped, so after a malformed
  // frame or stray bytes the reader falls back into step at the next "Content-Length" header.
  Frame next();

 private:
  enum class Line { text, blank, end };
  Line read_line(std::string& line);
  bool read_body(std::size_t length, std::string& body);

  std::istream& input_;
};

// The longest header line kept; the rest of a longer line is skipped. Defends against a peer
// that sends bytes without line breaks.
inline constexpr std::size_t max_header_line = 4096;

}  // namespace zorvi::language_server::transport

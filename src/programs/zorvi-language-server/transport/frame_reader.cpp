// Header parsing and body reading of the base protocol.
#include "transport/frame_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace zorvi::language_server::transport {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::string_view length_header = "content-length";

// Where "Content-Length" starts in the line, in any case; npos when it is not there.
std::size_t find_length_header(std::string_view line) {
  std::string lowered(line);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
  return lowered.find(length_header);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The value of a "Content-Length: N" header that starts at the line's beginning, or nothing
// when the value is not a decimal number that fits.
std::optional<std::size_t> parse_length(std::string_view header) {
  header.remove_prefix(length_header.size());
  header = trimmed(header);
  if (header.empty() || header.front() != ':') return std::nullopt;
  const std::string_view digits = trimmed(header.substr(1));
  std::size_t length = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, length);
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return length;
}

}  // namespace

FrameReader::Line FrameReader::read_line(std::string& line) {
  line.clear();
  std::streambuf& buffer = *input_.rdbuf();
  for (;;) {
    const int next = buffer.sbumpc();
    if (next == std::char_traits<char>::eof()) return line.empty() ? Line::end : Line::text;
    if (next == '\n') break;
    if (line.size() < max_header_line) line.push_back(static_cast<char>(next));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.empty() ? Line::blank : Line::text;
}

bool FrameReader::read_body(std::size_t length, std::string& body) {
  // Read in pieces: the announced length may be far more than the peer ever sends, so memory
  // grows only with the bytes that actually arrive.
  std::streambuf& buffer = *input_.rdbuf();
  std::array<char, 65536> piece;
  body.clear();
  while (body.size() < length) {
    const std::size_t wanted = std::min(piece.size(), length - body.size());
    const std::streamsize got = buffer.sgetn(piece.data(), static_cast<std::streamsize>(wanted));
    if (got <= 0) return false;
    body.append(piece.data(), static_cast<std::size_t>(got));
  }
  return true;
}

Frame FrameReader::next() {
  Frame frame;
  std::string line;
  // Lines before a "Content-Length" header are skipped: other headers that come first, and
  // whatever a peer sent out of step. The header may follow such bytes on the same line.
  std::size_t at = std::string::npos;
  while (at == std::string::npos) {
    if (read_line(line) == Line::end) return frame;  // status end
    at = find_length_header(line);
  }
  std::optional<std::size_t> length = parse_length(std::string_view(line).substr(at));
  for (;;) {
    const Line kind = read_line(line);
    if (kind == Line::end) return frame;
    if (kind == Line::blank) break;
    if (find_length_header(line) == 0) length = parse_length(line);
  }
  if (!length) {
    frame.status = Frame::Status::malformed;
    frame.problem = "the Content-Length header is not a decimal number";
    return frame;
  }
  if (!read_body(*length, frame.body)) {
    frame.body.clear();
    return frame;  // status end: the body was cut off
  }
  frame.status = Frame::Status::body;
  return frame;
}

}  // namespace zorvi::language_server::transport

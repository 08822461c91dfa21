// Base-protocol framing: well-formed frames, and how the reader falls back into step after
// malformed headers, stray bytes and bodies cut off by the end of the input.
#include "transport/frame_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "transport/frame_writer.hpp"

namespace zorvi::language_server::transport {
namespace {

// Every frame of the input, as "body:..." or "malformed", up to the end.
std::vector<std::string> frames_of(const std::string& input) {
  std::istringstream stream(input);
  FrameReader reader(stream);
  std::vector<std::string> frames;
  // A malformed frame does not end the loop: the reader is asked again, so the list also shows
  // what it finds after the bad header.
  for (;;) {
    const Frame frame = reader.next();
    if (frame.status == Frame::Status::end) return frames;
    frames.push_back(frame.status == Frame::Status::body ? "body:" + frame.body : "malformed");
  }
}

// An empty frames list means the very first call to next() must report the end.
struct FramingCase {
  const char* name;
  std::string input;
  std::vector<std::string> frames;
};

TEST(FrameReader, Frames) {
  // An unusable Content-Length gives one "malformed" entry, but a header block without any, or
  // input cut off by the end, gives no entry at all. In the case whose body holds a header, 24 is
  // 3 bytes for "a\r\n", 17 for the header text and 4 for the two line breaks, so the inner header
  // must come back as body bytes and not start a frame.
  const FramingCase cases[] = {
      {"two frames",
       "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]",
       {"body:{}", "body:[1]"}},
      {"other headers before and after",
       "Content-Type: x\r\nContent-Length: 2\r\nX-A: b\r\n\r\nab",
       {"body:ab"}},
      {"header name in any case, spaces around the value",
       "content-LENGTH:   3 \r\n\r\nabc",
       {"body:abc"}},
      {"bare line feeds", "Content-Length: 1\n\nz", {"body:z"}},
      {"the last Content-Length wins",
       "Content-Length: 9\r\nContent-Length: 1\r\n\r\nqr",
       {"body:q"}},
      {"zero length", "Content-Length: 0\r\n\r\n", {"body:"}},
      {"body holds line breaks and a header",
       "Content-Length: 24\r\n\r\na\r\nContent-Length: 5\r\n\r\n",
       {"body:a\r\nContent-Length: 5\r\n\r\n"}},
      {"value not a number",
       "Content-Length: abc\r\n\r\nContent-Length: 1\r\n\r\nx",
       {"malformed", "body:x"}},
      {"negative value",
       "Content-Length: -1\r\n\r\nContent-Length: 1\r\n\r\nx",
       {"malformed", "body:x"}},
      {"value too large to hold", "Content-Length: 99999999999999999999999\r\n\r\n", {"malformed"}},
      {"no Content-Length: skipped up to the next one",
       "Content-Type: a\r\n\r\n{\"x\":1}\r\nContent-Length: 1\r\n\r\ny",
       {"body:y"}},
      {"stray bytes before a header on the same line",
       "garbage{}Content-Length: 1\r\n\r\nw",
       {"body:w"}},
      {"body cut off by the end", "Content-Length: 1000000000000\r\n\r\nshort", {}},
      {"header cut off by the end", "Content-Length: 5\r\n", {}},
      {"empty input", "", {}},
      {"blank lines only", "\r\n\r\n\n", {}},
  };
  for (const FramingCase& c : cases) {
    // All rows run in one test, so the trace names the row that failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frames_of(c.input), c.frames);
  }
}

TEST(FrameReader, OverlongHeaderLinesAreCutNotKept) {
  // The long line has no Content-Length in it and must add no "malformed" entry; the header after
  // its line break must still be found.
  const std::string input =
      std::string(10 * max_header_line, 'x') + "\r\nContent-Length: 1\r\n\r\nk";
  EXPECT_EQ(frames_of(input), (std::vector<std::string>{"body:k"}));
}

TEST(FrameWriter, WritesTheHeaderAndTheBody) {
  std::ostringstream out;
  // The length counts bytes, not characters: the body has 9 characters, but the accented one takes
  // two bytes in UTF-8, which makes 10.
  EXPECT_TRUE(write_frame(out, "{\"a\":\"\xC3\xA9\"}"));
  EXPECT_EQ(out.str(), "Content-Length: 10\r\n\r\n{\"a\":\"\xC3\xA9\"}");
  // Reading the output back checks that writer and reader agree on the framing.
  EXPECT_EQ(frames_of(out.str()), (std::vector<std::string>{"body:{\"a\":\"\xC3\xA9\"}"}));
}

}  // namespace
}  // namespace zorvi::language_server::transport

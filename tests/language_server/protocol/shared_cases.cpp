// Reading the shared table, and position conversion by a plain scan from the document's start.
#include "shared_cases.hpp"

#include <utility>

namespace zorvi::testing {

// Picks out the table entries that are text and, separately, turns byte offsets into LSP positions
// by scanning the source from byte 0 on each call, with no state shared between the two.
std::vector<SharedCase> text_cases() {
  std::vector<SharedCase> cases;
  for (BrokenDocument& document : broken_documents()) {
    if (document.is_text) cases.push_back(std::move(document));
  }
  return cases;
}

nlohmann::json lsp_position(std::string_view source, std::size_t offset,
                            std::string_view encoding) {
  std::size_t line = 0;
  std::size_t character = 0;
  for (std::size_t at = 0; at < offset && at < source.size();) {
    const unsigned char byte = static_cast<unsigned char>(source[at]);
    if (byte == '\n' || byte == '\r') {
      at += byte == '\r' && at + 1 < source.size() && source[at + 1] == '\n' ? 2 : 1;
      ++line;
      character = 0;
      continue;
    }
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (encoding == "utf-8") {
      character += length;
    } else if (encoding == "utf-16") {
      // Four UTF-8 bytes mean a code point above U+FFFF, a surrogate pair in UTF-16.
      character += length == 4 ? 2 : 1;
    } else {
      character += 1;
    }
    at += length;
  }
  return {{"line", line}, {"character", character}};
}

}  // namespace zorvi::testing

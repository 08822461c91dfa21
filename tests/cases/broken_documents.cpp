// Reading the shared table; the sources that are not UTF-8 are decoded from base64.
#include "broken_documents.hpp"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace zorvi::testing {
namespace {

// Standard base64 (RFC 4648) with padding.
std::string from_base64(const std::string& text) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  // The low `count` bits are still to be written out; older ones stay above them until the shifts
  // push them off the top, which unsigned arithmetic allows.
  std::uint32_t bits = 0;
  int count = 0;
  for (const char digit : text) {
    if (digit == '=') break;
    bits = (bits << 6) | static_cast<std::uint32_t>(alphabet.find(digit));
    count += 6;
    // For `TWE=`, two digits give 12 bits, so 0x4D goes out and 4 bits stay; the third makes 10,
    // so 0x61 goes out and the last 2 are dropped at the `=`.
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

}  // namespace

std::vector<BrokenDocument> broken_documents() {
  std::ifstream file(ZORVI_BROKEN_DOCUMENTS);
  if (!file) throw std::runtime_error("cannot read " ZORVI_BROKEN_DOCUMENTS);
  const nlohmann::json table = nlohmann::json::parse(file);
  std::vector<BrokenDocument> documents;
  for (const nlohmann::json& entry : table.at("cases")) {
    BrokenDocument document;
    document.name = entry.at("name").get<std::string>();
    // `source` wins when it is present; without it, a missing `source_base64` makes at() throw.
    document.is_text = entry.contains("source");
    document.source = document.is_text ? entry.at("source").get<std::string>()
                                       : from_base64(entry.at("source_base64").get<std::string>());
    document.diagnostics = entry.at("diagnostics");
    documents.push_back(std::move(document));
  }
  return documents;
}

}  // namespace zorvi::testing

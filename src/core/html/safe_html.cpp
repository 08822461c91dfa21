// Escaping by spans between special bytes, and the scheme check of safe output.
#include "html/safe_html.hpp"

#include <array>
#include <cstddef>

namespace zorvi::core {
namespace {

// Browsers delete these anywhere in a URL before they parse it.
bool is_deleted_in_url(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

// Reads a URL from the start of its scheme as a browser does: ASCII letters folded to lower
// case, the bytes browsers delete skipped.
class SchemeReader {
 public:
  explicit SchemeReader(std::string_view url) : url_(url) {}

  // Consumes `prefix` (lower case) if the URL goes on with it; otherwise consumes nothing.
  bool take(std::string_view prefix) {
    std::size_t index = index_;
    for (const char expected : prefix) {
      while (index < url_.size() && is_deleted_in_url(static_cast<unsigned char>(url_[index])))
        ++index;
      if (index == url_.size() || lower(url_[index]) != expected) return false;
      ++index;
    }
    index_ = index;
    return true;
  }

 private:
  static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

  std::string_view url_;
  std::size_t index_ = 0;
};

}  // namespace

void append_escaped(std::string& out, std::string_view text) { append_escaped_to(out, text); }

bool is_dangerous_url(std::string_view url) {
  std::size_t start = 0;
  while (start < url.size() && static_cast<unsigned char>(url[start]) <= 0x20) ++start;
  SchemeReader reader(url.substr(start));
  if (reader.take("javascript:") || reader.take("vbscript:") || reader.take("file:")) return true;
  if (!reader.take("data:")) return false;
  if (!reader.take("image/")) return true;
  return !(reader.take("png") || reader.take("gif") || reader.take("jpeg") || reader.take("webp"));
}

void append_safe_url(std::string& out, std::string_view url) {
  if (!is_dangerous_url(url)) append_escaped(out, url);
}

}  // namespace zorvi::core

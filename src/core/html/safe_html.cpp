// Escaping with the named references kept, and the scheme check of safe output.
#include "html/safe_html.hpp"

#include <array>
#include <cstddef>

namespace zorvi::core {
namespace {

// Browsers delete these anywhere in a URL before they parse it.
bool is_deleted_in_url(char32_t c) { return c == '\t' || c == '\n' || c == '\r'; }

// The characters of a URL one at a time, as a browser reads them: each byte as it stands, or,
// when `decode` is set, the code points of a named reference in its place.
class UrlCharacters {
 public:
  UrlCharacters(std::string_view url, bool decode) : url_(url), decode_(decode) {}

  bool at_end() const { return pending_ == 0 && index_ == url_.size(); }

  // The next character, which must exist.
  char32_t peek() const {
    if (pending_ != 0) return pending_;
    const auto byte = static_cast<unsigned char>(url_[index_]);
    if (byte == '&' && decode_) {
      if (const auto reference = named_reference_at(url_.substr(index_))) {
        return reference->code_points[0];
      }
    }
    return byte;
  }

  void advance() {
    if (pending_ != 0) {
      pending_ = 0;
      return;
    }
    if (url_[index_] == '&' && decode_) {
      if (const auto reference = named_reference_at(url_.substr(index_))) {
        index_ += reference->length;
        pending_ = reference->code_points[1];
        return;
      }
    }
    ++index_;
  }

 private:
  std::string_view url_;
  bool decode_;
  std::size_t index_ = 0;
  char32_t pending_ = 0;  // the second code point of a reference just read, if it has one
};

// Reads a URL from the start of its scheme: ASCII letters folded to lower case, the characters
// browsers delete skipped.
class SchemeReader {
 public:
  explicit SchemeReader(UrlCharacters characters) : characters_(characters) {}

  // Consumes `prefix` (lower case) if the URL goes on with it; otherwise consumes nothing.
  bool take(std::string_view prefix) {
    UrlCharacters characters = characters_;
    for (const char expected : prefix) {
      while (!characters.at_end() && is_deleted_in_url(characters.peek())) characters.advance();
      if (characters.at_end() || lower(characters.peek()) != static_cast<char32_t>(expected)) {
        return false;
      }
      characters.advance();
    }
    characters_ = characters;
    return true;
  }

 private:
  static char32_t lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

  UrlCharacters characters_;
};

bool is_dangerous(UrlCharacters characters) {
  while (!characters.at_end() && characters.peek() <= 0x20) characters.advance();
  SchemeReader reader(characters);
  if (reader.take("javascript:") || reader.take("vbscript:") || reader.take("file:")) return true;
  if (!reader.take("data:")) return false;
  if (!reader.take("image/")) return true;
  return !(reader.take("png") || reader.take("gif") || reader.take("jpeg") || reader.take("webp"));
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) { append_escaped_to(out, text); }

bool is_dangerous_url(std::string_view url) { return is_dangerous(UrlCharacters(url, true)); }

bool is_dangerous_decoded_url(std::string_view url) {
  return is_dangerous(UrlCharacters(url, false));
}

void append_safe_url(std::string& out, std::string_view url) {
  if (!is_dangerous_url(url)) append_escaped(out, url);
}

}  // namespace zorvi::core

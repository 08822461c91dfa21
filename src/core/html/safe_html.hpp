// Safe output for HTML written from untrusted documents: text escaped for element content and
// quoted attribute values, and URLs whose scheme can run script or reach local files dropped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvi::core {

// The format's own output writes every text as it stands; safe output escapes it and filters URLs.
enum class Output : std::uint8_t { unsafe, safe };

namespace escaping {

// The replacement of each byte that must be escaped; empty for every other byte.
constexpr std::array<std::string_view, 256> make_replacements() {
  std::array<std::string_view, 256> replacements{};
  replacements['&'] = "&amp;";
  replacements['<'] = "&lt;";
  replacements['>'] = "&gt;";
  replacements['"'] = "&quot;";
  replacements['\''] = "&#39;";
  return replacements;
}

inline constexpr std::array<std::string_view, 256> kReplacements = make_replacements();

}  // namespace escaping

// append_escaped into any output with append(const char*, size): spans between the special bytes
// go out whole.
template <typename Out>
void append_escaped_to(Out& out, std::string_view text) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t span_start = 0;
  for (std::size_t index = 0; index < size; ++index) {
    const std::string_view replacement =
        escaping::kReplacements[static_cast<unsigned char>(data[index])];
    if (replacement.empty()) continue;
    out.append(data + span_start, index - span_start);
    out.append(replacement.data(), replacement.size());
    span_start = index + 1;
  }
  out.append(data + span_start, size - span_start);
}

// Appends `text` with & < > " ' written as &amp; &lt; &gt; &quot; &#39;, which keeps it inert
// both between tags and inside a double- or single-quoted attribute value.
void append_escaped(std::string& out, std::string_view text);

// True when a browser would take `url` as a javascript:, vbscript:, file: or data: URL, other
// than a PNG, GIF, JPEG or WebP image (data:image/png, gif, jpeg or webp, as a prefix). The
// scheme is matched without regard to case after the bytes up to 0x20 that browsers strip from
// the start of a URL; tabs, line feeds and carriage returns within it are skipped too, since
// browsers delete them anywhere in a URL. An image data URL is allowed in a link as well.
bool is_dangerous_url(std::string_view url);

// Appends `url` escaped, or nothing when it is dangerous, leaving the attribute empty.
void append_safe_url(std::string& out, std::string_view url);

}  // namespace zorvi::core

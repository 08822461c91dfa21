// Safe output for HTML written from untrusted documents: text escaped for element content and
// quoted attribute values, with the named character references a writer typed kept, and URLs
// whose scheme can run script or reach local files dropped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "html/escape_scan.hpp"
#include "html/named_references.hpp"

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

// The escaping of `text` from its first byte to escape, at `at`, on: the spans between the bytes
// to escape go out whole, and a named reference goes out with the span it stands in.
template <typename Out>
[[gnu::noinline]] void append_escaped_from(Out& out, std::string_view text, std::size_t at) {
  const char* const data = text.data();
  std::size_t copied = 0;
  while (at != text.size()) {
    if (data[at] == '&') {
      if (const auto reference = named_reference_at(text.substr(at))) {
        at = escape_scan::find_escapable(text, at + reference->length);
        continue;
      }
    }
    out.append(data + copied, at - copied);
    const std::string_view replacement =
        escaping::kReplacements[static_cast<unsigned char>(data[at])];
    out.append(replacement.data(), replacement.size());
    copied = at + 1;
    at = escape_scan::find_escapable(text, copied);
  }
  out.append(data + copied, text.size() - copied);
}

// append_escaped into any output with append(const char*, size). Inlined where text is written,
// so that a text with nothing to escape costs a few wide loads and one append.
template <typename Out>
void append_escaped_to(Out& out, std::string_view text) {
  if (!escape_scan::may_have_escapable(text)) {
    out.append(text.data(), text.size());
    return;
  }
  append_escaped_from(out, text, escape_scan::find_escapable(text, 0));
}

// Appends `text` with & < > " ' written as &amp; &lt; &gt; &quot; &#39;, which keeps it inert
// both between tags and inside a double- or single-quoted attribute value. An '&' that starts a
// named character reference ('&', a name of the HTML5 list, ';': &lpar; &quot;) is kept with its
// reference, which a browser shows as its character and which can neither end an attribute value
// nor open a tag. A numeric reference (&#40;) is escaped like any other '&'.
void append_escaped(std::string& out, std::string_view text);

// True when a browser would take `url`, written into an attribute by append_escaped, as a
// javascript:, vbscript:, file: or data: URL, other than a PNG, GIF, JPEG or WebP image
// (data:image/png, gif, jpeg or webp, as a prefix). The kept named references are decoded first,
// as the browser decodes them (java&Tab;script&colon;). The scheme is then matched without regard
// to case after the characters up to U+0020 that browsers strip from the start of a URL; tabs,
// line feeds and carriage returns within it are skipped too, since browsers delete them anywhere
// in a URL. An image data URL is allowed in a link as well.
bool is_dangerous_url(std::string_view url);

// The same test for a URL as the browser has it, after the attribute value was decoded: nothing
// is decoded again.
bool is_dangerous_decoded_url(std::string_view url);

// Appends `url` escaped, or nothing when it is dangerous, leaving the attribute empty.
void append_safe_url(std::string& out, std::string_view url);

}  // namespace zorvi::core

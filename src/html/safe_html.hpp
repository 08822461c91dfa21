// Safe output for HTML written from untrusted documents: text escaped for element content and
// quoted attribute values, and URLs whose scheme can run script or reach local files dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvi::core {

// The format's own output writes every text as it stands; safe output escapes it and filters URLs.
enum class Output : std::uint8_t { unsafe, safe };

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

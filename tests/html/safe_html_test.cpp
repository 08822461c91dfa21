// Unit tests of safe output: escaping with the named references kept, the URL policy case by
// case, and the HTML writer's safe mode on trees holding characters that the lexer never lets
// into a text.
#include "html/safe_html.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/emitter.hpp"
#include "test_support.hpp"

namespace zorvi::core {
namespace {

using namespace std::string_literals;

// Builds the long inputs below; zero times gives an empty string.
std::string repeat(std::string_view unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

std::string escaped(std::string_view text) {
  // The text already in out shows that append_escaped adds to the end and leaves earlier content
  // alone, which is why the expected strings of the first table start with "kept:".
  std::string out = "kept:";
  append_escaped(out, text);
  return out;
}

TEST(AppendEscaped, EscapesTheFiveSpecialCharactersOnly) {
  struct Case {
    std::string text;
    std::string html;
  };
  // The apostrophe becomes the numeric &#39; while the other four characters get named references.
  // "&amp;" comes back unchanged because it already is a reference, so it is not escaped twice.
  // The s suffix on the row with NULs matters: a plain literal would be cut at the first NUL when
  // converted to std::string.
  const std::vector<Case> cases = {
      {"", "kept:"},
      {"plain text, nothing to do", "kept:plain text, nothing to do"},
      {"&", "kept:&amp;"},
      {"<>", "kept:&lt;&gt;"},
      {"\"'", "kept:&quot;&#39;"},
      {"a & b < c > d \" e ' f", "kept:a &amp; b &lt; c &gt; d &quot; e &#39; f"},
      {"&amp;", "kept:&amp;"},
      {"&&&&", "kept:&amp;&amp;&amp;&amp;"},
      {"x\" onerror=\"y", "kept:x&quot; onerror=&quot;y"},
      {"é 日本 😀 `~/\\=", "kept:é 日本 😀 `~/\\="},
      {"nul\0&\0"s, "kept:nul\0&amp;\0"s},
      {std::string(100000, 'a') + "'" + std::string(100000, 'b'),
       "kept:" + std::string(100000, 'a') + "&#39;" + std::string(100000, 'b')},
  };
  // The last row is over 200,000 characters long, so equality is tested as a bool and only the
  // first 40 characters identify the row.
  for (const Case& c : cases) EXPECT_TRUE(escaped(c.text) == c.html) << c.text.substr(0, 40);
}

TEST(AppendEscaped, KeepsNamedReferencesAndEscapesEveryOtherAmpersand) {
  struct Case {
    std::string text;
    std::string html;
  };
  // An '&' is kept only if a known name and its ';' follow directly. In "&&lpar;" the first is
  // escaped and the second kept; in "&amp;amp;" the reference ends at the first ';' and the rest
  // is ordinary text. The rows of 100,000 repeats stress the lookup: with "&lparx" no ';' ever
  // comes, so a search for one running to the end of the text from each '&' would take quadratic
  // time.
  const std::vector<Case> cases = {
      {"&num;&dollar;&percnt;&lpar;&rpar;&ast;&lt;&gt;&lsqb;&rsqb;&lowbar;",
       "&num;&dollar;&percnt;&lpar;&rpar;&ast;&lt;&gt;&lsqb;&rsqb;&lowbar;"},
      {"I &lpar;think&rpar; so", "I &lpar;think&rpar; so"},
      {"&quot;&apos;&amp;&AMP;&nbsp;&copy;", "&quot;&apos;&amp;&AMP;&nbsp;&copy;"},
      {"&NotEqualTilde;&CounterClockwiseContourIntegral;",
       "&NotEqualTilde;&CounterClockwiseContourIntegral;"},
      {"&amp;amp;", "&amp;amp;"},
      // Not references: escaped, so the browser shows them as typed.
      {"&", "&amp;"},
      {"a & b", "a &amp; b"},
      {"&bogus;", "&amp;bogus;"},
      {"&lpar", "&amp;lpar"},
      {"&lpar x", "&amp;lpar x"},
      {"&lpar ;", "&amp;lpar ;"},
      {"&LPAR;", "&amp;LPAR;"},
      {"&;", "&amp;;"},
      {"&&lpar;", "&amp;&lpar;"},
      {"&lpar;&", "&lpar;&amp;"},
      {"&amp", "&amp;amp"},
      {"&CounterClockwiseContourIntegralX;", "&amp;CounterClockwiseContourIntegralX;"},
      {"&l-par;", "&amp;l-par;"},
      {"&#40;&#x28;&#X28;", "&amp;#40;&amp;#x28;&amp;#X28;"},
      {"&lpar\0;"s, "&amp;lpar\0;"s},
      {"&lpar;\"&rpar;'", "&lpar;&quot;&rpar;&#39;"},
      {std::string(70, 'a') + "&lpar;" + std::string(70, 'b') + "&x",
       std::string(70, 'a') + "&lpar;" + std::string(70, 'b') + "&amp;x"},
      {repeat("&", 100000), repeat("&amp;", 100000)},
      {repeat("&lpar;", 100000), repeat("&lpar;", 100000)},
      {repeat("&lparx", 100000), repeat("&amp;lparx", 100000)},
  };
  for (const Case& c : cases) {
    std::string out;
    append_escaped(out, c.text);
    EXPECT_EQ(out, c.html) << c.text;
  }
}

TEST(IsDangerousUrl, DropsScriptFileAndNonImageDataSchemes) {
  struct Case {
    std::string url;
    bool dangerous;
  };
  // The verdict depends on the scheme as a browser would read it: letters in either case, leading
  // bytes up to 0x20 skipped, and tabs and line breaks dropped wherever they occur. A space before
  // the colon is not dropped, so "javascript :x" is no script URL, and a '/' before the colon
  // means there is no scheme at all. For data URLs the list is one of permitted types: png, gif,
  // jpeg and webp pass, while svg+xml, the unlisted jpg and a bare "data:" are refused.
  const std::vector<Case> cases = {
      {"javascript:alert(1)", true},
      {"JAVASCRIPT:alert(1)", true},
      {"JaVaScRiPt:alert(1)", true},
      {"jAvAsCrIpT:", true},
      {" javascript:x", true},
      {"   \t javascript:x", true},
      {"\x01javascript:x", true},
      {"\x1f\x20\x0bjavascript:x", true},
      {"\0javascript:x"s, true},
      {"java\tscript:x", true},
      {"java\nscr\ripT:x", true},
      {"javascript\t:x", true},
      {"vbscript:msgbox", true},
      {"VBScript:msgbox", true},
      {"file:///etc/passwd", true},
      {"FiLe://host/share", true},
      {"data:text/html;base64,PHNjcmlwdD4=", true},
      {"DATA:text/html,x", true},
      {"data:", true},
      {"data:image/", true},
      {"data:image/svg+xml;base64,PHN2Zz4=", true},
      {"data:image/jpg;base64,x", true},
      {"data:image/png;base64,iVBORw0KGgo=", false},
      {"data:image/gif;base64,R0lGODlh", false},
      {"data:image/jpeg;base64,/9j/4AAQ", false},
      {"data:image/webp;base64,UklGRg==", false},
      {"DATA:IMAGE/PNG;base64,x", false},
      {"Data:Image/Gif,x", false},
      {"dAtA:iMaGe/JpEg,x", false},
      {"data:image/WEBP", false},
      {"  data:image/png,x", false},
      {"da\tta:image/p\tng,x", false},
      {"", false},
      {" ", false},
      {"cat.png", false},
      {"/docs/intro.html", false},
      {"../up/a.png", false},
      {"#anchor", false},
      {"http://example.com/", false},
      {"HTTPS://example.com/a:b", false},
      {"mailto:someone@example.com", false},
      {"docs/a:javascript:b", false},
      {"./javascript:x", false},
      {"http://x/?u=javascript:alert", false},
      {"javascript", false},
      {"javascript :x", false},
      {"javascriptx:y", false},
      {"\x7fjavascript:x", false},
      {"&#106;avascript:x", false},
      // The named references a browser decodes in the attribute, and the URL it then parses.
      {"javascript&colon;alert(1)", true},
      {"java&Tab;script&colon;x", true},
      {"&NewLine;JaVaScRiPt&colon;x", true},
      {"&Tab;&NewLine; javascript:x", true},
      {"javascript&Tab;&colon;x", true},
      {"&#x0A;javascript&colon;x"s, false},
      {"vbscript&colon;x", true},
      {"&#0;vbscript&colon;x", false},
      {"file&colon;///etc/passwd", true},
      {"data&colon;text/html,&lt;script&gt;", true},
      {"data&colon;image&sol;svg+xml,x", true},
      {"data&colon;image&sol;png,x", false},
      {"&ascr;javascript:x", false},
      {"javascript&amp;colon;x", false},
      {"javascript&colon", false},
      {"javascript&bogus;:x", false},
      {repeat("&Tab;&NewLine; ", 100000) + "javascript&colon;x", true},
      {repeat("&Tab;&NewLine; ", 100000) + "x", false},
  };
  // Numeric references count as harmless here only because append_escaped rewrites their '&':
  // "&#106;avascript:x" reaches the browser as &amp;#106;avascript:x, which decodes to the typed
  // characters and not to a scheme. This function and the escaping therefore have to change
  // together. The two longest rows put 1,500,000 characters of skippable prefix before the part
  // that decides, so the skipping can have no smaller limit.
  for (const Case& c : cases) EXPECT_EQ(is_dangerous_url(c.url), c.dangerous) << c.url;
}

// A URL the browser already decoded is judged as it stands: a reference in it is text.
TEST(IsDangerousDecodedUrl, DecodesNothing) {
  // Blanks, case and inner tabs are still treated as in is_dangerous_url, and the data image types
  // are the same; only the decoding step is absent.
  EXPECT_TRUE(is_dangerous_decoded_url("\n JaVa\tScript:x"));
  EXPECT_TRUE(is_dangerous_decoded_url("data:text/html,x"));
  EXPECT_FALSE(is_dangerous_decoded_url("data:image/gif,x"));
  // is_dangerous_url refuses this same text because it turns &colon; into ':'. Here the text has
  // no colon and so no scheme.
  EXPECT_FALSE(is_dangerous_decoded_url("javascript&colon;x"));
  // The leading '&' is an ordinary character here and not a line break to skip, so what stands
  // before the colon is not the script scheme.
  EXPECT_FALSE(is_dangerous_decoded_url("&NewLine;javascript:x"));
}

TEST(AppendSafeUrl, EscapesKeptUrlsAndDropsDangerousOnes) {
  std::string out;
  // A kept URL goes through the same escaping as text: "&y" is no reference, so its '&' is escaped
  // along with the quotes.
  append_safe_url(out, "a.png?x=1&y=\"2\"");
  EXPECT_EQ(out, "a.png?x=1&amp;y=&quot;2&quot;");
  out.clear();
  append_safe_url(out, " JavaScript:alert('x')");
  // A refused URL appends nothing at all, and the next call continues with the same empty string
  // without a clear.
  EXPECT_EQ(out, "");
  append_safe_url(out, "data:image/png,'");
  EXPECT_EQ(out, "data:image/png,&#39;");
  out.clear();
  append_safe_url(out, "java&Tab;script&colon;x");
  EXPECT_EQ(out, "");
  // An address that already holds &amp; keeps it, while the bare '&' before "c=" is escaped, so
  // both spellings reach the browser as the same character.
  append_safe_url(out, "/search?q=a&amp;b&c=&lpar;");
  EXPECT_EQ(out, "/search?q=a&amp;b&amp;c=&lpar;");
}

// Drives the writer directly, since inline_to_html called with an element alone gives the
// unescaped form. The writer fills html through the reference it was given, and nothing is called
// on it after replay, so the output has to be complete when replay returns.
std::string safe_html(const InlineElement& element) {
  std::string html;
  HtmlWriter writer(html, Output::safe);
  replay(element, writer);
  return html;
}

TEST(SafeHtmlWriter, EscapesEveryTextAndFiltersEveryUrl) {
  using test::bold;
  using test::code;
  using test::image;
  using test::item;
  using test::link;
  using test::text;
  struct Case {
    InlineElement element;
    std::string unsafe;
    std::string safe;
  };
  // Each row holds one tree with its output in both modes. The tags of the templates are the same
  // in both; what changes is the text, the code content and the attribute values. A refused URL
  // leaves its attribute in place with an empty value, as in src="". In the first image row the
  // raw quote ends alt early and lets a new tag begin, while safe mode keeps the whole string
  // inside the attribute.
  const std::vector<Case> cases = {
      {text("<b>&'\""), "<b>&'\"", "&lt;b&gt;&amp;&#39;&quot;"},
      {code("</code><script>"), "<code></code><script></code>",
       "<code>&lt;/code&gt;&lt;script&gt;</code>"},
      {image("\"/><x a=\"", "a.png\" x=\""), "<img alt=\"\"/><x a=\"\" src=\"a.png\" x=\"\"/>",
       "<img alt=\"&quot;/&gt;&lt;x a=&quot;\" src=\"a.png&quot; x=&quot;\"/>"},
      {image("a", "javascript:x"), "<img alt=\"a\" src=\"javascript:x\"/>",
       "<img alt=\"a\" src=\"\"/>"},
      {link("'a'", "<i>t</i>", "vbscript:x"), "<a alt=\"'a'\" href=\"vbscript:x\"><i>t</i></a>",
       "<a alt=\"&#39;a&#39;\" href=\"\">&lt;i&gt;t&lt;/i&gt;</a>"},
      {image("&quot;><x a=&quot;", "a.png"), "<img alt=\"&quot;><x a=&quot;\" src=\"a.png\"/>",
       "<img alt=\"&quot;&gt;&lt;x a=&quot;\" src=\"a.png\"/>"},
      {code("&lt;/code&gt;<b>"), "<code>&lt;/code&gt;<b></code>",
       "<code>&lt;/code&gt;&lt;b&gt;</code>"},
      {link("a", "t", "&NewLine;javascript&colon;x"),
       "<a alt=\"a\" href=\"&NewLine;javascript&colon;x\">t</a>", "<a alt=\"a\" href=\"\">t</a>"},
      {item({bold({text("&"), link("a", "b", "/c?d&e")})}),
       "<li><strong>&<a alt=\"a\" href=\"/c?d&e\">b</a></strong></li>",
       "<li><strong>&amp;<a alt=\"a\" href=\"/c?d&amp;e\">b</a></strong></li>"},
  };
  for (const Case& c : cases) {
    // Checking both modes on the same element also shows that safe mode has not leaked into the
    // default output.
    EXPECT_EQ(safe_html(c.element), c.safe);
    EXPECT_EQ(inline_to_html(c.element), c.unsafe);
  }
}

}  // namespace
}  // namespace zorvi::core

// The pathological cases: deep nesting, many unclosed openers, huge headings, long lines, many
// lines, odd line ends and odd bytes. Each builds its source and its expected result directly.
#include "cases.hpp"

#include <array>

namespace zorvi::patho {

namespace {

std::string repeat(std::string_view unit, std::uint64_t times) {
  std::string text;
  text.reserve(unit.size() * times);
  for (std::uint64_t i = 0; i < times; ++i) text += unit;
  return text;
}

Scenario html(std::string source, std::string expected) {
  return {std::move(source), std::move(expected), {}, true};
}

Scenario refused(std::string source, std::string error, bool lint_passes) {
  return {std::move(source), std::nullopt, std::move(error), lint_passes};
}

// n '~' on one line: each opens a list item inside the previous one.
Scenario nested_items(std::uint64_t n) {
  return html(repeat("~", n) + " x\n",
              "<ul>" + repeat("<li>", n) + " x" + repeat("</li>", n) + "</ul>");
}

// n spans, bold and italic in turn, all closed at the end of the line.
Scenario alternating_spans(std::uint64_t n) {
  return html(repeat("_*", n / 2) + "x" + repeat("*_", n / 2) + "\n",
              "<p>" + repeat("<strong><i>", n / 2) + "x" + repeat("</i></strong>", n / 2) + "</p>");
}

// n openers that never close, starting with '_'; the line break inside the innermost span is no
// inline element, so the whole nest is dropped with that error.
Scenario unclosed_underscores(std::uint64_t n) {
  return refused(repeat("_a *a ", n / 2) + "\n", "Expected an inline element.", false);
}

// n openers that never close, starting with '*'; without a final line break the end of the
// input closes them all.
Scenario unclosed_stars(std::uint64_t n) {
  return html(repeat("*a _a ", n / 2),
              "<p>" + repeat("<i>a <strong>a ", n / 2) + repeat("</strong></i>", n / 2) + "</p>");
}

// n '<': a code element needs text after its '<'.
Scenario unclosed_angles(std::uint64_t n) {
  return refused(repeat("<", n) + "\n", "Expected a token of type \"UserString\"!", false);
}

// n '>(' pairs: the third token of a linked item must be '$' or '%'.
Scenario unclosed_links(std::uint64_t n) {
  return refused(repeat(">(", n) + "\n", "Expected a linked item.", false);
}

// n heading markers in a row make one heading of level n.
Scenario heading_markers(std::uint64_t n) {
  const std::string level = std::to_string(n);
  return html(repeat("<3", n) + " x\n", "<h" + level + "> x</h" + level + ">");
}

// One paragraph line of n bytes of plain text, non-ASCII and '~' inside the run included.
Scenario long_line(std::uint64_t n) {
  constexpr std::string_view unit = "plain words, caf\xC3\xA9 and ~tilde 3 ";
  const std::string line = repeat(unit, n / unit.size());
  return html(line + "\n", "<p>" + line + "</p>");
}

Scenario list_lines(std::uint64_t n) {
  return html(repeat("~ item\n", n), "<ul>" + repeat("<li> item</li>", n) + "</ul>");
}

// Lone carriage returns end lines like line feeds.
Scenario lone_carriage_returns(std::uint64_t n) {
  return html(repeat("a\r", n), repeat("<p>a</p>", n));
}

// Nothing but line breaks: lint passes, build has no statement to emit.
Scenario only_carriage_returns(std::uint64_t n) {
  return refused(repeat("\r", n), "Statement vector cannot be empty.", true);
}

// A carriage return does not end a comment: n of them make one comment up to the line feed.
Scenario comment_over_carriage_returns(std::uint64_t n) {
  return html(repeat("# note\r", n) + "\nafter\n", "<p>after</p>");
}

// NUL is an ordinary text character.
Scenario nul_bytes(std::uint64_t n) {
  const std::string nuls(n, '\0');
  return html("a" + nuls + "b\n", "<p>a" + nuls + "b</p>");
}

// A byte-order mark is text: before a heading marker it makes a paragraph of its own, and before
// a '~' it swallows the marker into its run, so the list line becomes a paragraph.
Scenario byte_order_mark(std::uint64_t) {
  const std::string bom = "\xEF\xBB\xBF";
  return html(bom + "<3 Title\n" + bom + "~ item\n",
              "<p>" + bom + "</p><h1> Title</h1><p>" + bom + "~ item</p>");
}

constexpr std::array cases = {
    Case{"nested_items", 1'000'000, nested_items},
    Case{"alternating_spans", 1'000'000, alternating_spans},
    Case{"unclosed_underscores", 100'000, unclosed_underscores},
    Case{"unclosed_stars", 100'000, unclosed_stars},
    Case{"unclosed_angles", 100'000, unclosed_angles},
    Case{"unclosed_links", 100'000, unclosed_links},
    Case{"heading_markers", 100'000, heading_markers},
    Case{"long_line", 10 * 1024 * 1024, long_line},
    Case{"list_lines", 100'000, list_lines},
    Case{"lone_carriage_returns", 100'000, lone_carriage_returns},
    Case{"only_carriage_returns", 100'000, only_carriage_returns},
    Case{"comment_over_carriage_returns", 100'000, comment_over_carriage_returns},
    Case{"nul_bytes", 100'000, nul_bytes},
    Case{"byte_order_mark", 0, byte_order_mark},
};

}  // namespace

std::span<const Case> all_cases() { return cases; }

}  // namespace zorvi::patho

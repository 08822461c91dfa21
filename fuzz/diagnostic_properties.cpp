// Line and column are recomputed here from the offset alone, by splitting the text before it at
// its line ends, so that the library's incremental scan is checked against a second method.
#include "diagnostic_properties.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace zorvi::fuzz {
namespace {

using support::fail;

// Checks one reported diagnostic against the input it came from and returns a failure message at
// the first inconsistency. Positions go through check_position, which bounds the offset before
// expected_position recounts line and column from the raw bytes. Code and fix checks are separate
// and recompute no positions, while same_diagnostic compares two diagnostics without needing the
// input. Nothing is kept between calls.
std::string describe(const zorvi_position& position) {
  return std::to_string(position.line) + ":" + std::to_string(position.column) + " (offset " +
         std::to_string(position.offset) + ")";
}

// The line and column of an offset: the lines are the pieces between "\r\n", "\r" and "\n".
zorvi_position expected_position(std::string_view input, std::size_t offset) {
  const std::string_view before = input.substr(0, offset);
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\r' || before[i] == '\n') {
      if (before[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
      ++line;
      line_start = i + 1;
    }
  }
  std::size_t column = 1;
  for (std::size_t i = line_start; i < before.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) add nothing, so a column counts characters, not bytes:
    // after "a" and a two-byte character the offset is 3 and the column 3. A stray continuation
    // byte adds nothing either.
    column += (static_cast<unsigned char>(before[i]) & 0xC0) != 0x80 ? 1 : 0;
  }
  return zorvi_position{line, column, offset};
}

support::Result<void> check_position(std::string_view input, const zorvi_position& position,
                                     const char* what) {
  // Must come before expected_position, whose substr throws for an offset beyond the size. An
  // offset equal to the size is accepted.
  if (position.offset > input.size()) {
    return fail(std::string(what) + " at " + describe(position) + " lies past the end of " +
                std::to_string(input.size()) + " bytes");
  }
  const zorvi_position expected = expected_position(input, position.offset);
  if (expected.line != position.line || expected.column != position.column) {
    return fail(std::string(what) + " at " + describe(position) + " should be at " +
                describe(expected));
  }
  return {};
}

bool same_text(const char* a, const char* b) {
  // Null equals only null; strcmp must not be given a null pointer.
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

bool same_position(const zorvi_position& a, const zorvi_position& b) {
  return a.line == b.line && a.column == b.column && a.offset == b.offset;
}

}  // namespace

support::Result<void> check_diagnostic(std::string_view input, const zorvi_diagnostic& d) {
  if (auto checked = check_position(input, d.position, d.message); !checked) return checked;
  // An empty range is accepted, as is one that ends exactly at the end of the input.
  if (d.end_offset < d.position.offset || d.end_offset > input.size()) {
    return fail(std::string(d.message) + ": end offset " + std::to_string(d.end_offset) +
                " is outside " + describe(d.position) + " to the end");
  }
  if (std::strcmp(d.message, "Unexpected end of token stream.") == 0 &&
      d.position.offset != input.size()) {
    return fail("the end of the tokens is placed at " + describe(d.position));
  }
  if (d.has_opening) {
    if (auto checked = check_position(input, d.opening, "the opening"); !checked) return checked;
    if (d.opening.offset > d.position.offset) {
      return fail("the opening " + describe(d.opening) + " comes after the error " +
                  describe(d.position));
    }
  }
  return {};
}

support::Result<void> check_code_and_fixes(std::string_view input, const zorvi_diagnostic& d) {
  static constexpr std::string_view kCodes[] = {
      "stray-character", "misplaced-comment", "misplaced-heading", "unclosed-bold",
      "unclosed-italic", "empty-code",        "unclosed-code",     "incomplete-image",
      "incomplete-link", "invalid-utf8",      "empty-source",      "no-statement"};
  // A string_view cannot be built from a null pointer, so a null code is replaced first.
  const std::string_view code = d.code ? d.code : "";
  if (std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes)) {
    return fail(std::string(d.message) + ": unknown code \"" + std::string(code) + "\"");
  }
  if (d.kind == ZORVI_ERROR_SYNTAX && !d.hint) return fail(std::string(code) + " without a hint");
  std::size_t preferred = 0;
  for (std::size_t i = 0; i < d.fix_count; ++i) {
    const zorvi_fix& fix = d.fixes[i];
    // Together the two comparisons bound both ends. Equal offsets pass, which makes the fix a pure
    // insertion.
    if (fix.offset > fix.end_offset || fix.end_offset > input.size()) {
      return fail(std::string(code) + ": a fix outside the document");
    }
    // The null tests must precede strlen. A replacement with an embedded NUL fails here, because
    // strlen stops short of the stated length.
    if (!fix.replacement || !fix.description ||
        std::strlen(fix.replacement) != fix.replacement_length) {
      return fail(std::string(code) + ": a fix without its texts");
    }
    preferred += fix.preferred ? 1 : 0;
  }
  // Having no preferred fix is accepted.
  if (preferred > 1) return fail(std::string(code) + ": more than one preferred fix");
  return {};
}

// The openings are compared only when present; has_opening is already known to be equal by then,
// so testing it on one side is enough.
bool same_diagnostic(const zorvi_diagnostic& a, const zorvi_diagnostic& b) {
  return a.kind == b.kind && same_text(a.message, b.message) &&
         same_position(a.position, b.position) && a.end_offset == b.end_offset &&
         same_text(a.hint, b.hint) && a.has_opening == b.has_opening &&
         (!a.has_opening || same_position(a.opening, b.opening));
}

}  // namespace zorvi::fuzz

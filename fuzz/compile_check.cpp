// Harness "compile": lint, the tree, the core's compile and the library agree on every source,
// and building is deterministic.
//
// For any source:
//  - the library's check, the path lint takes, gives the verdict of the tree path
//    (open_document and parse_statements): the same first message, or the no-statement error
//    exactly when the tree has no statement, which is when the source is only line breaks;
//  - the core's compile fails with exactly that message, or succeeds with the HTML of the parsed
//    tree: the bytes statement_to_html gives for its statements (compile writes while it parses
//    and builds no tree, so this compares two parsers), and, checked apart from the emitter,
//    the tree's tags in tree order (texts never contain '<' or '>' in the format's output);
//  - zorvi_compile with ZORVI_OPT_UNSAFE gives compile's bytes or its error, with the same
//    diagnostic as the check's first; in safe output no quote stands inside an attribute value,
//    every '&' starts a reference, and no URL, as the browser decodes it, is one that safe output
//    drops;
//  - every diagnostic lies inside the document or just past its end, with line, column and
//    offset in agreement; a source that is not UTF-8 fails at its first bad byte;
//  - compiling the same source again gives the same bytes;
//  - the validator passes a source exactly when parse_document over a token cursor succeeds on
//    it with at least one statement, also with the source moved across the 64-byte blocks;
//  - the UTF-8 check's vector path agrees with its scalar path, and the first bad byte it
//    reports is where the well-formed prefix ends, also behind enough text for whole blocks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic_properties.hpp"
#include "harness.hpp"
#include "html/compile.hpp"
#include "html/emitter.hpp"
#include "html/named_references.hpp"
#include "html/safe_html.hpp"
#include "markup/block_parser.hpp"
#include "markup/parsers.hpp"
#include "markup/token_cursor.hpp"
#include "markup/token_stream.hpp"
#include "markup/utf8_scan.hpp"
#include "markup/validator.hpp"
#include "support/utf8.hpp"
#include "tag_sequence.hpp"
#include "zorvi/zorvi.h"

namespace zorvi::fuzz {

namespace {

using namespace zorvi::core;
using support::fail;
using support::Result;

constexpr std::string_view empty_statements = "Statement vector cannot be empty.";

struct ResultDeleter {
  void operator()(zorvi_result* result) const { zorvi_result_free(result); }
};
using LibraryResult = std::unique_ptr<zorvi_result, ResultDeleter>;
struct ListDeleter {
  void operator()(zorvi_diagnostics* list) const { zorvi_diagnostics_free(list); }
};
using LibraryList = std::unique_ptr<zorvi_diagnostics, ListDeleter>;

bool only_line_breaks(std::string_view source) {
  return !source.empty() && source.find_first_not_of("\r\n") == std::string_view::npos;
}

// The tree path: open_document and parse_statements.
Result<std::vector<Statement>> parse_tree(std::string_view source) {
  auto stream = open_document(source);
  if (!stream) return std::move(stream).take_error();
  auto statements = parse_statements(stream.value());
  if (statements && !stream.value().exhausted()) {
    return fail("parse_statements succeeded without exhausting the stream");
  }
  return statements;
}

std::string describe(const Result<std::string>& compiled) {
  return compiled ? "HTML \"" + compiled.value() + "\"" : "error \"" + compiled.error() + "\"";
}

Result<void> check_emitted(const std::vector<Statement>& statements, std::string_view html) {
  std::string emitted;
  for (const Statement& statement : statements) {
    auto piece = statement_to_html(statement);
    if (!piece) return fail("statement_to_html failed: " + piece.error());
    emitted += piece.value();
  }
  if (emitted == html) return {};
  std::size_t at = 0;
  while (at < emitted.size() && at < html.size() && emitted[at] == html[at]) ++at;
  return fail("compile gave \"" + std::string(html) + "\", the parsed tree emits \"" + emitted +
              "\" (first difference at byte " + std::to_string(at) + ")");
}

Result<void> check_tags(const std::vector<Statement>& statements, std::string_view html) {
  const std::vector<std::string> expected = tree_tags(statements);
  const std::vector<std::string> actual = html_tags(html);
  for (std::size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(end)";
    const std::string got = i < actual.size() ? actual[i] : "(end)";
    if (want != got) {
      return fail("tag " + std::to_string(i) + " of the HTML is \"" + got +
                  "\", the tree gives \"" + want + "\"");
    }
  }
  return {};
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// An attribute value as a browser reads it: every named reference and the &#39; that safe output
// writes decoded. Safe output writes no other '&' (check_references).
std::string decoded(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size();) {
    if (value.substr(i, 5) == "&#39;") {
      out.push_back('\'');
      i += 5;
    } else if (const auto reference = named_reference_at(value.substr(i))) {
      for (const char32_t c : reference->code_points) {
        if (c != 0) append_utf8(out, c);
      }
      i += reference->length;
    } else {
      out.push_back(value[i++]);
    }
  }
  return out;
}

// Every '&' of safe HTML starts a named reference or the &#39; of an apostrophe, so a browser
// decodes each one as exactly what safe output meant.
Result<void> check_references(std::string_view html) {
  for (std::size_t i = html.find('&'); i != std::string_view::npos; i = html.find('&', i + 1)) {
    if (html.substr(i, 5) != "&#39;" && !named_reference_at(html.substr(i))) {
      return fail("an '&' that starts no reference, at byte " + std::to_string(i));
    }
  }
  return {};
}

// Safe HTML: quotes stand only around attribute values, and no value holds a quote or a URL
// that safe output drops. Attributes appear only in the image and link templates.
Result<void> check_safe(std::string_view html) {
  if (auto references = check_references(html); !references) return references;
  struct Template {
    std::string_view start;
    std::string_view url_attribute;
    std::string_view end;
  };
  static constexpr Template templates[] = {{"<img alt=\"", "\" src=\"", "\"/>"},
                                           {"<a alt=\"", "\" href=\"", "\">"}};
  std::size_t i = 0;
  while (i < html.size()) {
    const Template* found = nullptr;
    for (const Template& t : templates) {
      if (html.substr(i, t.start.size()) == t.start) found = &t;
    }
    if (!found) {
      if (html[i] == '"' || html[i] == '\'') {
        return fail("a quote outside an attribute at byte " + std::to_string(i));
      }
      ++i;
      continue;
    }
    i += found->start.size();
    const std::size_t alt_end = html.find('"', i);
    if (alt_end == std::string_view::npos ||
        html.substr(alt_end, found->url_attribute.size()) != found->url_attribute) {
      return fail("an alt value that does not end where its tag goes on, at byte " +
                  std::to_string(i));
    }
    const std::size_t url_start = alt_end + found->url_attribute.size();
    const std::size_t url_end = html.find('"', url_start);
    if (url_end == std::string_view::npos ||
        html.substr(url_end, found->end.size()) != found->end) {
      return fail("a URL value that does not end its tag, at byte " + std::to_string(url_start));
    }
    const std::string url = decoded(html.substr(url_start, url_end - url_start));
    if (is_dangerous_decoded_url(url)) return fail("safe output kept the URL \"" + url + "\"");
    const std::string_view raw_url = html.substr(url_start, url_end - url_start);
    for (const std::string_view value : {html.substr(i, alt_end - i), raw_url}) {
      if (value.find_first_of("'<>") != std::string_view::npos) {
        return fail("an attribute value holds a quote or an angle bracket, at byte " +
                    std::to_string(i));
      }
    }
    i = url_end + found->end.size();
  }
  return {};
}

// The validator against the parser, on the source as it is and behind line feeds, which change
// no verdict but move every token to another place in its block. Most sources fail somewhere,
// so the part before the token where the parser failed, which often parses, is checked too.
Result<void> check_validator(std::string_view input) {
  for (const std::size_t shift : {0, 37, 63}) {
    const std::string shifted = std::string(shift, '\n') + std::string(input);
    std::string_view source = shifted;
    for (int part = 0; part < 2; ++part) {
      bool parsed = false;
      std::size_t failed_at = source.size();
      if (auto cursor = TokenCursor::open(source)) {
        IgnoringSink sink;
        auto statements = parse_document(cursor.value(), sink);
        parsed = statements && statements.value() > 0;
        if (!statements) failed_at = cursor.value().mark();
      }
      if (is_valid_document(source) != parsed) {
        return fail(std::string("the validator ") + (parsed ? "refused" : "passed") +
                    " a source that the parser " + (parsed ? "passes" : "refuses") + " (" +
                    std::to_string(source.size()) + " bytes after " + std::to_string(shift) +
                    " line feeds)");
      }
      if (failed_at == source.size()) break;
      source = source.substr(0, failed_at);
    }
  }
  return {};
}

Result<void> check_not_utf8(std::string_view input) {
  LibraryResult compiled(zorvi_compile(input.data(), input.size(), ZORVI_OPT_UNSAFE));
  const zorvi_diagnostic* d = zorvi_result_diagnostic(compiled.get());
  if (!d || d->kind != ZORVI_ERROR_INVALID_UTF8) {
    return fail("zorvi_compile did not refuse a source that is not UTF-8");
  }
  if (d->position.offset >= input.size() || !is_valid_utf8(input.substr(0, d->position.offset))) {
    return fail("the first bad byte is not at offset " + std::to_string(d->position.offset));
  }
  return check_diagnostic(input, *d);
}

// The library's compile in both outputs against the core's compile and the check's verdict.
Result<void> check_library(std::string_view input, const Result<std::string>& compiled,
                           const zorvi_diagnostic* first_checked) {
  LibraryResult unsafe(zorvi_compile(input.data(), input.size(), ZORVI_OPT_UNSAFE));
  LibraryResult safe(zorvi_compile(input.data(), input.size(), ZORVI_OPT_DEFAULT));
  if (!unsafe || !safe) return fail("zorvi_compile ran out of memory");
  if (compiled) {
    std::size_t length = 0;
    const char* html = zorvi_result_html(unsafe.get(), &length);
    if (!html || std::string_view(html, length) != compiled.value()) {
      return fail("zorvi_compile's unsafe output differs from compile's " + describe(compiled));
    }
    const char* safe_html = zorvi_result_html(safe.get(), &length);
    if (!safe_html) return fail("safe output failed where unsafe output did not");
    return check_safe(std::string_view(safe_html, length));
  }
  for (const zorvi_result* result : {unsafe.get(), safe.get()}) {
    const zorvi_diagnostic* d = zorvi_result_diagnostic(result);
    if (!d || compiled.error() != d->message) {
      std::string message = "compile failed with \"" + compiled.error();
      message += d ? "\" but zorvi_compile with \"" + std::string(d->message) + "\""
                   : "\" but zorvi_compile passed";
      return fail(std::move(message));
    }
    if (!first_checked || !same_diagnostic(*d, *first_checked)) {
      return fail("zorvi_compile's diagnostic is not the check's first");
    }
    if (auto checked = check_diagnostic(input, *d); !checked) return checked;
  }
  return {};
}

// The first bad byte is where the prefix check stops: past the end of the well-formed bytes and
// at the lead of a sequence that is neither whole nor cut short by the end.
Result<void> check_first_invalid_utf8(std::string_view bytes) {
  const std::size_t first = first_invalid_utf8(bytes);
  const auto prefix = checked_utf8_prefix_scalar(bytes);
  if (prefix) {
    if (first != (*prefix == bytes.size() ? std::string_view::npos : *prefix)) {
      return fail("first_invalid_utf8 gave " + std::to_string(first) + " where the prefix is " +
                  std::to_string(*prefix) + " bytes");
    }
    return {};
  }
  if (first >= bytes.size() || checked_utf8_prefix_scalar(bytes.substr(0, first)) != first) {
    return fail("first_invalid_utf8 gave " + std::to_string(first) +
                " for bytes that are not well-formed before it");
  }
  const std::string_view rest = bytes.substr(first);
  if (support::utf8::sequence_length(rest) != 0 || support::utf8::is_cut_sequence(rest)) {
    return fail("first_invalid_utf8 gave " + std::to_string(first) + ", where a sequence starts");
  }
  return {};
}

}  // namespace

Result<void> check_input(std::string_view input) {
  // The vector path of the UTF-8 check must agree with the scalar one, also where the input
  // lies behind enough text for whole blocks to be checked at once.
  const std::string padded = std::string(130, 'p') + std::string(input);
  for (const std::string_view bytes : {input, std::string_view(padded)}) {
    if (checked_utf8_prefix(bytes) != checked_utf8_prefix_scalar(bytes)) {
      return fail("the UTF-8 check's vector and scalar paths disagree");
    }
    if (auto first = check_first_invalid_utf8(bytes); !first) return first;
  }
  if (auto validated = check_validator(input); !validated) return validated;
  if (!is_valid_utf8(input)) return check_not_utf8(input);

  const auto tree = parse_tree(input);
  const auto compiled = compile(input);
  LibraryList checked(zorvi_check(input.data(), input.size(), ZORVI_OPT_DEFAULT, 1));
  if (!checked) return fail("zorvi_check ran out of memory");
  const zorvi_diagnostic* first = zorvi_diagnostics_at(checked.get(), 0);

  if (!tree) {
    if (input.empty() != (tree.error() == "The supplied string cannot be empty.")) {
      return fail("the tree path gave \"" + tree.error() + "\" on a source of " +
                  std::to_string(input.size()) + " bytes");
    }
    if (!first || tree.error() != first->message) {
      return fail("the tree path failed with \"" + tree.error() + "\" but the check gave " +
                  (first ? "\"" + std::string(first->message) + "\"" : "no error"));
    }
    if (compiled || compiled.error() != tree.error()) {
      return fail("the tree path failed with \"" + tree.error() + "\" but compile gave " +
                  describe(compiled));
    }
    return check_library(input, compiled, first);
  }

  const std::vector<Statement>& statements = tree.value();
  if (statements.empty() != only_line_breaks(input)) {
    return fail("the tree path gave " + std::to_string(statements.size()) +
                " statements; only line breaks: " + (only_line_breaks(input) ? "yes" : "no"));
  }
  if (statements.empty()) {
    if (!first || first->kind != ZORVI_ERROR_NO_STATEMENT) {
      return fail("no statement, but the check did not say so");
    }
    if (compiled || compiled.error() != empty_statements) {
      return fail("no statement but compile gave " + describe(compiled));
    }
    return check_library(input, compiled, first);
  }
  if (first)
    return fail("the tree path passed but the check gave \"" + std::string(first->message) + "\"");
  if (!compiled)
    return fail("the tree path passed but compile failed with \"" + compiled.error() + "\"");
  if (!is_valid_utf8(compiled.value())) return fail("compile gave HTML that is not UTF-8");
  if (auto emitted = check_emitted(statements, compiled.value()); !emitted) return emitted;
  if (auto tags = check_tags(statements, compiled.value()); !tags) return tags;
  if (auto library = check_library(input, compiled, first); !library) return library;

  const auto again = compile(input);
  if (!again || again.value() != compiled.value()) {
    return fail("a second compile gave " + describe(again) + " instead of " + describe(compiled));
  }
  return {};
}

}  // namespace zorvi::fuzz

// Harness "compile": on every UTF-8 source, lint and build agree, and building is deterministic.
//
// Lint runs lex, the token stream and parse_statements; build runs compile, which is the same
// front end followed by emission. So, for any source:
//  - lex fails exactly for the empty source, the stream never fails on lexed tokens, and when
//    either or parse_statements fails, compile fails with exactly that message;
//  - parse_statements gives no statement exactly when the source is nothing but line breaks
//    (CR and LF), which lint passes and compile refuses with "Statement vector cannot be empty.";
//  - otherwise compile succeeds with the HTML of the parsed tree: the bytes statement_to_html
//    gives for its statements (compile writes while it parses and builds no tree, so this
//    compares two parsers), and, checked apart from the emitter, the tree's tags in tree order
//    (texts never contain '<' or '>', so every angle bracket of the output belongs to a tag);
//  - compiling the same source again gives the same bytes.
#include <string>
#include <string_view>
#include <vector>

#include "harness.hpp"
#include "html/compile.hpp"
#include "html/emitter.hpp"
#include "markup/block_parser.hpp"
#include "markup/lexer.hpp"
#include "markup/token_stream.hpp"
#include "modules/cli/utf8.hpp"
#include "tag_sequence.hpp"

namespace zorvi::fuzz {

namespace {

using support::fail;
using support::Result;

constexpr std::string_view empty_statements = "Statement vector cannot be empty.";

bool only_line_breaks(std::string_view source) {
  return !source.empty() && source.find_first_not_of("\r\n") == std::string_view::npos;
}

// The lint pipeline: lex, the token stream and parse_statements, as the lint command runs them.
Result<std::vector<Statement>> lint(std::string_view source) {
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

}  // namespace

Result<void> check_input(std::string_view input) {
  if (!cli::is_valid_utf8(input)) return {};

  const auto linted = lint(input);
  const auto compiled = compile(input);

  if (!linted) {
    if (input.empty() != (linted.error() == "The supplied string cannot be empty.")) {
      return fail("lint gave \"" + linted.error() + "\" on a source of " +
                  std::to_string(input.size()) + " bytes");
    }
    if (compiled || compiled.error() != linted.error()) {
      return fail("lint failed with \"" + linted.error() + "\" but compile gave " +
                  describe(compiled));
    }
    return {};
  }

  const std::vector<Statement>& statements = linted.value();
  if (statements.empty() != only_line_breaks(input)) {
    return fail("lint gave " + std::to_string(statements.size()) +
                " statements; only line breaks: " + (only_line_breaks(input) ? "yes" : "no"));
  }
  if (statements.empty()) {
    if (compiled || compiled.error() != empty_statements) {
      return fail("lint gave no statement but compile gave " + describe(compiled));
    }
    return {};
  }
  if (!compiled) return fail("lint passed but compile failed with \"" + compiled.error() + "\"");
  if (!cli::is_valid_utf8(compiled.value())) return fail("compile gave HTML that is not UTF-8");
  if (auto emitted = check_emitted(statements, compiled.value()); !emitted) return emitted;
  if (auto tags = check_tags(statements, compiled.value()); !tags) return tags;

  const auto again = compile(input);
  if (!again || again.value() != compiled.value()) {
    return fail("a second compile gave " + describe(again) + " instead of " + describe(compiled));
  }
  return {};
}

}  // namespace zorvi::fuzz

// HTML of the document: one fixed template per node, no line breaks. The format's own output
// escapes nothing; safe output escapes every text but its named character references and drops
// dangerous URLs (html/safe_html.hpp).
// The HtmlWriter (html/html_writer.hpp) writes the parsers' reports straight into one output
// text; the functions below replay a finished tree into it, walking nested content with an
// explicit stack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "html/html_writer.hpp"
#include "html/safe_html.hpp"
#include "markup/document.hpp"
#include "support/result.hpp"

namespace zorvi::core {

using support::Result;

std::string inline_to_html(const InlineElement& element);
// Fails with "Unexpected statement type." for a List holding an item that is not a ListItem.
Result<std::string> statement_to_html(const Statement& statement);

// Reports a finished tree to a sink as the parsers would have reported it.
void replay(const InlineElement& element, DocumentSink& sink);
// Fails, before reporting anything, for a List holding an item that is not a ListItem.
Result<void> replay(const Statement& statement, DocumentSink& sink);

}  // namespace zorvi::core

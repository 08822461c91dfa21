// HTML of the document tree: one fixed template per node, nothing escaped, no line breaks.
// Emission appends into one output text and walks nested content with an explicit stack.
#pragma once

#include <string>

#include "markup/document.hpp"
#include "support/result.hpp"

namespace zorvi {

using support::Result;

std::string inline_to_html(const InlineElement& element);
// Fails with "Unexpected statement type." for a List holding an item that is not a ListItem.
Result<std::string> statement_to_html(const Statement& statement);

void append_inline_html(const InlineElement& element, std::string& out);
Result<void> append_statement_html(const Statement& statement, std::string& out);

}  // namespace zorvi

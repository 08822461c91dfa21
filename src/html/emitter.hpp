// HTML of the document: one fixed template per node, no line breaks. The format's own output
// escapes nothing; safe output escapes every text and drops dangerous URLs (html/safe_html.hpp).
// The HtmlWriter writes the parsers' reports straight into one output text; the functions
// below replay a finished tree into it, walking nested content with an explicit stack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "html/safe_html.hpp"
#include "markup/document.hpp"
#include "support/result.hpp"

namespace zorvi::core {

using support::Result;

std::string inline_to_html(const InlineElement& element);
// Fails with "Unexpected statement type." for a List holding an item that is not a ListItem.
Result<std::string> statement_to_html(const Statement& statement);

class HtmlWriter final : public DocumentSink {
 public:
  explicit HtmlWriter(std::string& out, Output output = Output::unsafe)
      : out_(out), output_(output) {}

  void open_statement(StatementKind kind, std::uint64_t heading_level) override;
  void close_statement() override;
  void open_container(ContainerKind kind) override;
  void close_container() override;
  void text(std::string_view text) override;
  void code(std::string_view text) override;
  void image(std::string_view alt, std::string_view source) override;
  void link(std::string_view alt, std::string_view text, std::string_view href) override;

 private:
  void heading_tag(std::string_view opening);
  void put_text(std::string_view text);
  void put_url(std::string_view url);

  std::string& out_;
  Output output_;
  StatementKind statement_kind_ = StatementKind::Comment;
  std::uint64_t heading_level_ = 0;
  std::vector<ContainerKind> open_containers_;  // innermost last
};

// Reports a finished tree to a sink as the parsers would have reported it.
void replay(const InlineElement& element, DocumentSink& sink);
// Fails, before reporting anything, for a List holding an item that is not a ListItem.
Result<void> replay(const Statement& statement, DocumentSink& sink);

}  // namespace zorvi::core

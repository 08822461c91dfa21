// The sink through which the parsers report a document: statements, the spans and list items
// inside them, and the leaves.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorvi::core {

enum class StatementKind : std::uint8_t { Comment, Paragraph, List, Heading };
enum class ContainerKind : std::uint8_t { ListItem, Bold, Italic };

// What the parsers report as they recognise a document, in source order. Texts view the source
// and last only for the call. The HTML writer writes HTML straight away and the walk hands out
// nodes, so no sink needs a tree.
class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  virtual void open_statement(StatementKind kind, std::uint64_t heading_level) = 0;
  virtual void close_statement() = 0;
  virtual void open_container(ContainerKind kind) = 0;
  virtual void close_container() = 0;
  virtual void text(std::string_view text) = 0;
  virtual void code(std::string_view text) = 0;
  virtual void image(std::string_view alt, std::string_view source) = 0;
  virtual void link(std::string_view alt, std::string_view text, std::string_view href) = 0;
};

// A sink that keeps nothing of what it is told: checking a source needs no output.
class IgnoringSink final : public DocumentSink {
 public:
  void open_statement(StatementKind, std::uint64_t) override {}
  void close_statement() override {}
  void open_container(ContainerKind) override {}
  void close_container() override {}
  void text(std::string_view) override {}
  void code(std::string_view) override {}
  void image(std::string_view, std::string_view) override {}
  void link(std::string_view, std::string_view, std::string_view) override {}
};

}  // namespace zorvi::core

// The HTML writer: the parsers' reports written straight out as HTML, one fixed template per
// node and no line breaks. It is a template over where the bytes go, so that the writer that
// streams through a fixed buffer (html/piece_buffer.hpp) copies tags inline, and the one that
// fills a text appends to it.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/safe_html.hpp"
#include "markup/document_sink.hpp"

namespace zorvi::core {

// Out takes append(const char*, size).
template <typename Out>
class BasicHtmlWriter final : public DocumentSink {
 public:
  explicit BasicHtmlWriter(Out& out, Output output = Output::unsafe) : out_(out), output_(output) {}

  void open_statement(StatementKind kind, std::uint64_t heading_level) override {
    statement_kind_ = kind;
    heading_level_ = heading_level;
    switch (kind) {
      case StatementKind::Comment:
        break;
      case StatementKind::Paragraph:
        put("<p>");
        break;
      case StatementKind::List:
        put("<ul>");
        break;
      case StatementKind::Heading:
        heading_tag("<h");
        break;
    }
  }
  void close_statement() override {
    switch (statement_kind_) {
      case StatementKind::Comment:
        break;
      case StatementKind::Paragraph:
        put("</p>");
        break;
      case StatementKind::List:
        put("</ul>");
        break;
      case StatementKind::Heading:
        heading_tag("</h");
        break;
    }
  }
  void open_container(ContainerKind kind) override {
    open_containers_.push_back(kind);
    switch (kind) {
      case ContainerKind::ListItem:
        put("<li>");
        break;
      case ContainerKind::Bold:
        put("<strong>");
        break;
      case ContainerKind::Italic:
        put("<i>");
        break;
    }
  }
  void close_container() override {
    const ContainerKind kind = open_containers_.back();
    open_containers_.pop_back();
    switch (kind) {
      case ContainerKind::ListItem:
        put("</li>");
        break;
      case ContainerKind::Bold:
        put("</strong>");
        break;
      case ContainerKind::Italic:
        put("</i>");
        break;
    }
  }
  void text(std::string_view text) override { put_text(text); }
  void code(std::string_view text) override {
    put("<code>");
    put_text(text);
    put("</code>");
  }
  void image(std::string_view alt, std::string_view source) override {
    put("<img alt=\"");
    put_text(alt);
    put("\" src=\"");
    put_url(source);
    put("\"/>");
  }
  void link(std::string_view alt, std::string_view text, std::string_view href) override {
    // The target goes before the visible text, although the source writes it after.
    put("<a alt=\"");
    put_text(alt);
    put("\" href=\"");
    put_url(href);
    put("\">");
    put_text(text);
    put("</a>");
  }

 private:
  void put(std::string_view bytes) { out_.append(bytes.data(), bytes.size()); }
  void heading_tag(std::string_view opening) {
    char tag[32];
    opening.copy(tag, opening.size());
    char* end = std::to_chars(tag + opening.size(), tag + sizeof tag - 1, heading_level_).ptr;
    *end++ = '>';
    out_.append(tag, static_cast<std::size_t>(end - tag));
  }
  void put_text(std::string_view text) {
    if (output_ == Output::safe) {
      append_escaped_to(out_, text);
    } else {
      put(text);
    }
  }
  void put_url(std::string_view url) {
    if (output_ == Output::safe) {
      if (!is_dangerous_url(url)) append_escaped_to(out_, url);
    } else {
      put(url);
    }
  }

  Out& out_;
  Output output_;
  StatementKind statement_kind_ = StatementKind::Comment;
  std::uint64_t heading_level_ = 0;
  std::vector<ContainerKind> open_containers_;  // innermost last
};

// The writer that appends to one text.
using HtmlWriter = BasicHtmlWriter<std::string>;

}  // namespace zorvi::core

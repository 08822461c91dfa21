// The block parser's tree entry point: every statement of a token stream or cursor as a tree.
// The parser itself, parse_document over any token source and sink, is in markup/parsers.hpp.
#pragma once

#include <utility>
#include <vector>

#include "markup/document.hpp"
#include "markup/parsers.hpp"

namespace zorvi::core {

// Every statement of the stream, in order, as a tree; the stream is exhausted on success.
template <typename Stream>
Result<std::vector<Statement>> parse_statements(Stream& stream) {
  TreeBuilder tree;
  if (auto parsed = parse_document(stream, tree); !parsed) return std::move(parsed).take_error();
  return std::move(tree.statements);
}

}  // namespace zorvi::core

// The block parser's tree entry points over a token stream.
#include "markup/block_parser.hpp"

namespace zorvi::core {

Result<std::uint64_t> check_statements(TokenStream& stream, FailureContext* failure) {
  IgnoringSink sink;
  return parse_document(stream, sink, failure);
}

Result<std::vector<Statement>> parse_statements(TokenStream& stream) {
  TreeBuilder tree;
  if (auto parsed = parse_document(stream, tree); !parsed) return std::move(parsed).take_error();
  return std::move(tree.statements);
}

}  // namespace zorvi::core

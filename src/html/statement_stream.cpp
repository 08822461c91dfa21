// The statement stream that the compile pipeline emits from, one statement at a time.
#include "html/statement_stream.hpp"

namespace zorvi {

Result<StatementStream> StatementStream::create(std::vector<Statement> statements) {
  if (statements.empty()) return support::fail("Statement vector cannot be empty.");
  return StatementStream(std::move(statements));
}

Result<Statement> StatementStream::next() {
  if (position_ >= statements_.size()) return support::fail("Unexpected end of statement stream.");
  return std::move(statements_[position_++]);
}

}  // namespace zorvi

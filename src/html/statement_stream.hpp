// StatementStream: the statements of a document and a read position, taken one at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "markup/document.hpp"
#include "support/result.hpp"

namespace zorvi {

using support::Result;

class StatementStream {
 public:
  // Takes the statements over; fails with "Statement vector cannot be empty." for none.
  static Result<StatementStream> create(std::vector<Statement> statements);

  // The statement at the position, moved out since nothing reads it again; the position advances.
  // Fails with "Unexpected end of statement stream." at or past the end.
  Result<Statement> next();

  std::uint64_t position() const { return position_; }
  std::uint64_t size() const { return statements_.size(); }

 private:
  explicit StatementStream(std::vector<Statement> statements)
      : statements_(std::move(statements)) {}
  std::vector<Statement> statements_;
  std::uint64_t position_ = 0;
};

}  // namespace zorvi

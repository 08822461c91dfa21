// Unit tests of the statement stream: refusal of an empty list, statements taken in order, the
// message past the end, and independence from the list it was made from.
#include "html/statement_stream.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "test_support.hpp"

namespace zorvi {
namespace {

using test::bold;
using test::item;
using test::text;

TEST(StatementStream, EmptyListIsRefused) {
  // Creation reports the empty list through the Result, so a stream that exists has at least one
  // statement to give.
  Result<StatementStream> stream = StatementStream::create({});
  ASSERT_FALSE(stream.ok());
  EXPECT_EQ(stream.error(), "Statement vector cannot be empty.");
}

TEST(StatementStream, GivesStatementsInOrderThenReportsTheEnd) {
  // One statement of each kind, so that a kind lost or altered on the way through the stream shows
  // up in the comparison below.
  const std::vector<Statement> statements = {test::heading(7, {text(" h")}), test::comment(),
                                             test::list({item({bold({text("b")})})}),
                                             test::paragraph({text("p")})};
  Result<StatementStream> stream = StatementStream::create(statements);
  ASSERT_TRUE(stream.ok()) << stream.error();
  // A reference, because next() advances the stream: working on a copy would leave the one inside
  // the Result unmoved.
  StatementStream& s = stream.value();
  EXPECT_EQ(s.size(), statements.size());
  EXPECT_EQ(s.position(), 0u);
  for (std::uint64_t i = 0; i < statements.size(); ++i) {
    Result<Statement> got = s.next();
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), statements[i]) << "statement " << i;
    // The position is the number of statements taken so far, which is also the index of the next
    // one.
    EXPECT_EQ(s.position(), i + 1);
  }
  // Asked twice because running past the end must be repeatable: the same message comes back and
  // the position stays at size() instead of growing.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Result<Statement> past = s.next();
    ASSERT_FALSE(past.ok());
    EXPECT_EQ(past.error(), "Unexpected end of statement stream.");
    EXPECT_EQ(s.position(), statements.size());
  }
}

TEST(StatementStream, HoldsItsOwnStatements) {
  std::vector<Statement> statements = {test::paragraph({bold({text("kept")})})};
  Result<StatementStream> stream = StatementStream::create(statements);
  // Emptying the bold element in place, before the vector is cleared, is what would reveal shared
  // child nodes. Clearing the vector alone could go unnoticed if the stream held on to the same
  // nodes.
  std::get<Paragraph>(statements[0]).elements[0].children()->clear();
  statements.clear();
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<Statement> got = stream.value().next();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got.value(), test::paragraph({bold({text("kept")})}));
}

TEST(StatementStream, MillionLevelStatement) {
  constexpr std::size_t kDeep = 1000000;
  // Creating the stream, taking the statement, comparing it and freeing the trees all have to cope
  // with a million nested items.
  Result<StatementStream> stream =
      StatementStream::create({test::list({test::nested_items(kDeep)}), test::comment()});
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<Statement> got = stream.value().next();
  ASSERT_TRUE(got.ok()) << got.error();
  // A bool comparison keeps a failure from printing two trees of that depth.
  EXPECT_TRUE(got.value() == test::list({test::nested_items(kDeep)}));
}

}  // namespace
}  // namespace zorvi

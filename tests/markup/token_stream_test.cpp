// Unit tests of the token stream: construction from both token lists, peek and expect with their
// messages, and the read position they leave.
#include "markup/token_stream.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace zorvi::core {
namespace {

using TT = TokenType;

// The text defaults to nullopt, which is not the same as an empty string: the tests below tell a
// token without text from one whose text is "". The result only refers to the characters it is
// given, so they must outlive it; string literals do.
TokenView view(TT type, std::optional<std::string_view> text = std::nullopt) {
  return TokenView{type, text};
}

// The four zeros fill the fields after the text. The checks in these tests compare only the kind
// and the text, so those values do not matter here.
Token token(TT type, std::optional<std::string> text = std::nullopt) {
  return Token{type, std::move(text), 0, 0, 0, 0};
}

// Both overloads of create are tried, since each takes its own kind of list, and both must refuse
// an empty one with the same message.
TEST(TokenStream, EmptyListsAreRefused) {
  Result<TokenStream> from_list = TokenStream::create(TokenList{});
  ASSERT_FALSE(from_list.ok());
  EXPECT_EQ(from_list.error(), "Token stream cannot be empty.");
  Result<TokenStream> from_tokens = TokenStream::create(std::vector<Token>{});
  ASSERT_FALSE(from_tokens.ok());
  EXPECT_EQ(from_tokens.error(), "Token stream cannot be empty.");
}

// With a size of 1 and a position of 0, offset 0 is the last one inside the stream and offset 1
// the first one past it. The final check shows that a failed peek leaves the position alone.
TEST(TokenStream, OneTokenPeeksAtZeroOnly) {
  auto stream = test::stream_of("abc");
  ASSERT_TRUE(stream.ok()) << stream.error();
  EXPECT_EQ(stream.value().size(), 1u);
  EXPECT_EQ(stream.value().position(), 0u);
  Result<TokenView> first = stream.value().peek(0);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), view(TT::UserString, "abc"));
  Result<TokenView> past = stream.value().peek(1);
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.error(), "Unexpected end of token stream.");
  EXPECT_EQ(stream.value().position(), 0u);
}

// The source lexes to four tokens: the text "a", a bold marker, a heading marker and a line break.
TEST(TokenStream, PeekCountsFromThePositionAndNeverMoves) {
  auto stream = test::stream_of("a_<3\n");
  ASSERT_TRUE(stream.ok()) << stream.error();
  TokenStream& s = stream.value();
  ASSERT_EQ(s.size(), 4u);
  // Moving to position 1 first makes an offset differ from an index into the list. A peek that
  // counted from the start would give the text token at offset 0 instead of the bold marker.
  ASSERT_TRUE(s.expect(TT::UserString).ok());
  ASSERT_EQ(s.position(), 1u);
  const std::vector<TokenView> want = {view(TT::BoldText), view(TT::HeadingMarker),
                                       view(TT::NewLine)};
  for (std::uint64_t offset = 0; offset < want.size(); ++offset) {
    Result<TokenView> got = s.peek(offset);
    ASSERT_TRUE(got.ok()) << "offset " << offset << ": " << got.error();
    EXPECT_EQ(got.value(), want[offset]) << "offset " << offset;
  }
  // Offset 3 is the first one past the end, as 1 + 3 equals the size of 4. The largest value is
  // there for the wrap: added to position 1 it becomes 0, which a plain sum compared with the size
  // would take for a token inside the stream. One less gives a sum that just does not wrap.
  for (std::uint64_t offset :
       {std::uint64_t{3}, std::uint64_t{4}, std::uint64_t{1} << 40,
        std::numeric_limits<std::uint64_t>::max() - 1, std::numeric_limits<std::uint64_t>::max()}) {
    Result<TokenView> got = s.peek(offset);
    ASSERT_FALSE(got.ok()) << "offset " << offset;
    EXPECT_EQ(got.error(), "Unexpected end of token stream.") << "offset " << offset;
  }
  EXPECT_EQ(s.position(), 1u);
}

// A matching expect returns the token it has just passed, not the one after it, and moves the
// position by exactly one. After the fourth match the position equals the size, which is what
// exhausted reports.
TEST(TokenStream, ExpectConsumesAMatchingToken) {
  auto stream = test::stream_of("<c>\n");
  ASSERT_TRUE(stream.ok()) << stream.error();
  TokenStream& s = stream.value();
  Result<TokenView> open = s.expect(TT::OpenAngle);
  ASSERT_TRUE(open.ok()) << open.error();
  EXPECT_EQ(open.value(), view(TT::OpenAngle));
  EXPECT_EQ(s.position(), 1u);
  Result<TokenView> run = s.expect(TT::UserString);
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value(), view(TT::UserString, "c"));
  EXPECT_EQ(s.position(), 2u);
  ASSERT_TRUE(s.expect(TT::CloseAngle).ok());
  ASSERT_TRUE(s.expect(TT::NewLine).ok());
  EXPECT_EQ(s.position(), 4u);
  EXPECT_TRUE(s.exhausted());
}

// The message names the kind that was asked for, not the one found, and the position stays at 0,
// so a caller can still read the same token after a failure.
TEST(TokenStream, ExpectOfAnotherKindNamesTheKindAndStays) {
  auto stream = test::stream_of("abc");
  ASSERT_TRUE(stream.ok()) << stream.error();
  Result<TokenView> got = stream.value().expect(TT::CloseAngle);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "Expected a token of type \"CloseAngle\"!");
  EXPECT_EQ(stream.value().position(), 0u);
}

TEST(TokenStream, ExpectMessageNamesEveryRequiredKind) {
  // Each kind is asked for on a stream holding one token of a different kind.
  for (std::size_t i = 0; i < test::kTokenTypeNames.size(); ++i) {
    // The index is cast straight to the enum, so kTokenTypeNames has to list the names in the
    // order of the enumerators. A kind added or moved in one place only would make the messages
    // below disagree.
    const TT wanted = static_cast<TT>(i);
    // Squiggly serves as the wrong token for every kind but itself, where BoldText takes over.
    // Without that exception the expect for Squiggly would match and succeed.
    const TT present = wanted == TT::Squiggly ? TT::BoldText : TT::Squiggly;
    Result<TokenStream> stream = TokenStream::create(std::vector<Token>{token(present)});
    ASSERT_TRUE(stream.ok()) << stream.error();
    Result<TokenView> got = stream.value().expect(wanted);
    ASSERT_FALSE(got.ok()) << test::kTokenTypeNames[i];
    EXPECT_EQ(got.error(),
              "Expected a token of type \"" + std::string(test::kTokenTypeNames[i]) + "\"!");
    EXPECT_EQ(stream.value().position(), 0u);
  }
}

// The end of the stream is reported before any kind is compared, so the message is the same
// whatever is asked for, including NewLine, the kind consumed last. The position stays at 1, the
// size of the stream.
TEST(TokenStream, ExpectOnAnExhaustedStreamReportsTheEndForEveryKind) {
  auto stream = test::stream_of("\n");
  ASSERT_TRUE(stream.ok()) << stream.error();
  ASSERT_TRUE(stream.value().expect(TT::NewLine).ok());
  ASSERT_TRUE(stream.value().exhausted());
  for (std::size_t i = 0; i < test::kTokenTypeNames.size(); ++i) {
    Result<TokenView> got = stream.value().expect(static_cast<TT>(i));
    ASSERT_FALSE(got.ok()) << test::kTokenTypeNames[i];
    EXPECT_EQ(got.error(), "Unexpected end of token stream.") << test::kTokenTypeNames[i];
    EXPECT_EQ(stream.value().position(), 1u);
  }
  Result<TokenView> peeked = stream.value().peek(0);
  ASSERT_FALSE(peeked.ok());
  EXPECT_EQ(peeked.error(), "Unexpected end of token stream.");
}

TEST(TokenStream, BuiltFromTokensItKeepsItsOwnCopiesOfKindsAndTexts) {
  // Three tokens share one kind and differ in their text alone: present, absent and empty. The
  // stream has to keep these three states apart.
  std::vector<Token> tokens = {token(TT::UserString, "alpha"), token(TT::UserString),
                               token(TT::UserString, ""), token(TT::UserComment, "# x"),
                               token(TT::CloseAngle)};
  Result<TokenStream> stream = TokenStream::create(tokens);
  // The list is changed and emptied after the stream is built but before anything is read. A
  // stream that still pointed into the caller's tokens would show "changed" or read released
  // memory, while one with its own copies still gives "alpha".
  tokens[0].text = "changed";
  tokens.clear();
  tokens.shrink_to_fit();
  ASSERT_TRUE(stream.ok()) << stream.error();
  const std::vector<TokenView> want = {view(TT::UserString, "alpha"), view(TT::UserString),
                                       view(TT::UserString, ""), view(TT::UserComment, "# x"),
                                       view(TT::CloseAngle)};
  ASSERT_EQ(stream.value().size(), want.size());
  for (std::uint64_t i = 0; i < want.size(); ++i) {
    Result<TokenView> got = stream.value().peek(i);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), want[i]) << "token " << i;
  }
}

TEST(TokenStream, BothConstructionsGiveTheSameViews) {
  // The source mixes markers, text, a two-byte line break, an image and a comment with a carriage
  // return inside it, so the two ways of building a stream are compared on tokens with and without
  // text.
  const std::string source = "<3 a_b_ *c*\r\n~ >($[x][y])< #z\rq";
  Result<std::vector<Token>> tokens = tokenize(source);
  ASSERT_TRUE(tokens.ok()) << tokens.error();
  Result<TokenStream> from_tokens = TokenStream::create(tokens.value());
  auto from_list = test::stream_of(source);
  ASSERT_TRUE(from_tokens.ok()) << from_tokens.error();
  ASSERT_TRUE(from_list.ok()) << from_list.error();
  ASSERT_EQ(from_tokens.value().size(), tokens.value().size());
  ASSERT_EQ(from_list.value().size(), tokens.value().size());
  for (std::uint64_t i = 0; i < tokens.value().size(); ++i) {
    const Token& t = tokens.value()[i];
    // This stays unset for a token without text, so such a token is not compared as if its text
    // were empty. When set, it refers to the string in the token list, which outlives the loop.
    std::optional<std::string_view> text;
    if (t.text) text = *t.text;
    Result<TokenView> a = from_tokens.value().peek(i);
    Result<TokenView> b = from_list.value().peek(i);
    ASSERT_TRUE(a.ok() && b.ok()) << "token " << i;
    EXPECT_EQ(a.value(), view(t.token_type, text)) << "token " << i;
    EXPECT_EQ(b.value(), view(t.token_type, text)) << "token " << i;
  }
}

// These calls return no Result, unlike peek and expect, so the test reads current_type only while
// a token is left. After the third advance it checks just exhausted and the position.
TEST(TokenStream, DirectReadsFollowThePosition) {
  auto stream = test::stream_of("~a\n");
  ASSERT_TRUE(stream.ok()) << stream.error();
  TokenStream& s = stream.value();
  EXPECT_FALSE(s.exhausted());
  EXPECT_EQ(s.current_type(), TT::Squiggly);
  s.advance();
  EXPECT_EQ(s.position(), 1u);
  EXPECT_EQ(s.current_type(), TT::UserString);
  s.advance();
  EXPECT_EQ(s.current_type(), TT::NewLine);
  s.advance();
  EXPECT_TRUE(s.exhausted());
  EXPECT_EQ(s.position(), s.size());
}

}  // namespace
}  // namespace zorvi::core

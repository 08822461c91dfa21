// Unit tests of the token cursor: it makes exactly the tokens of the lexer's list, with their
// places in the source, wherever runs cross the 64-byte blocks it classifies, and looks ahead
// without moving.
#include "markup/token_cursor.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "markup/lexer.hpp"

namespace zorvi::core {
namespace {

// Walks the cursor and the lexed list side by side.
void expect_same_tokens(const std::string& source) {
  auto list = lex(source);
  auto cursor = TokenCursor::open(source);
  ASSERT_TRUE(list.ok());
  ASSERT_TRUE(cursor.ok());
  TokenCursor& c = cursor.value();
  for (std::uint64_t index = 0; index < list.value().size(); ++index) {
    ASSERT_FALSE(c.exhausted()) << "token " << index;
    ASSERT_EQ(c.current_type(), list.value().type(index)) << "token " << index;
    ASSERT_EQ(c.mark(), list.value().start(index)) << "token " << index;
    ASSERT_EQ(c.end(), list.value().start(index + 1)) << "token " << index;
    EXPECT_EQ(c.current().text, list.value().has_text(index)
                                    ? std::optional<std::string_view>(list.value().text(index))
                                    : std::nullopt);
    for (std::uint64_t ahead = 0; ahead < 3; ++ahead) {
      const std::optional<TokenType> expected =
          index + ahead < list.value().size()
              ? std::optional<TokenType>(list.value().type(index + ahead))
              : std::nullopt;
      ASSERT_EQ(c.peek_type(ahead), expected) << "token " << index << " + " << ahead;
    }
    c.advance();
    EXPECT_EQ(c.previous_start(), list.value().start(index));
    EXPECT_EQ(c.previous_type(), list.value().type(index));
  }
  EXPECT_TRUE(c.exhausted());
  EXPECT_EQ(c.mark(), source.size());
  EXPECT_EQ(c.peek_type(0), std::nullopt);
}

TEST(TokenCursor, RefusesAnEmptySource) {
  auto cursor = TokenCursor::open("");
  ASSERT_FALSE(cursor.ok());
  EXPECT_EQ(cursor.error(), "The supplied string cannot be empty.");
}

TEST(TokenCursor, MakesTheLexersTokens) {
  const std::vector<std::string> sources = {
      "a",
      "~",
      "~~a~b",
      "<3<3 x\r\n<",
      "<",
      "a<3",
      "# comment\r with return\nnext",
      "#",
      "\r",
      "\r\r\n\n",
      ">($[alt][src])< and >(%[a][t][h])<",
      "_*bold italic*_ <code>",
      "caf\xC3\xA9 \xF0\x9F\x99\x82 ~ text",
      std::string(63, 'a') + "_" + std::string(64, 'b'),
      std::string(64, 'a'),
      std::string(65, 'a') + "]",
      std::string(127, 'a') + "\n" + std::string(200, 'c'),
      std::string(300, 'z') + "*",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    expect_same_tokens(source);
  }
}

TEST(TokenCursor, MakesTheLexersTokensOnRandomSources) {
  // Mostly text with markers now and then, at lengths around the block size.
  std::mt19937 random(2026);
  const std::string markers = "\n\r#$%()*<>[]_~3";
  for (int round = 0; round < 300; ++round) {
    std::string source(1 + random() % 300, 'x');
    for (char& byte : source) {
      const auto pick = random() % 16;
      if (pick == 0) byte = markers[random() % markers.size()];
      if (pick == 1) byte = static_cast<char>(0x80 + random() % 128);
    }
    SCOPED_TRACE(source);
    expect_same_tokens(source);
  }
}

}  // namespace
}  // namespace zorvi::core

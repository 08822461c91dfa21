// Named character references: what counts as one, every name of the table found with its code
// points, and the code points of a few whose values are well known (the generated table itself
// is compared with its generator by CTest).
#include "html/named_references.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/named_reference_table.hpp"

namespace zorvi::core {
namespace {

TEST(NamedReferenceAt, FindsTheNameAndItsCodePoints) {
  // The length runs from the '&' through the ';', so "&lpar;x)" and "&lpar;;" both give 6 and
  // leave the rest of the text alone. The second code point is 0 when the name stands for one
  // only; &NotEqualTilde; is the row with two, 0x2242 followed by 0x338.
  struct Case {
    std::string text;
    std::size_t length;
    char32_t first;
    char32_t second;
  };
  const std::vector<Case> cases = {
      {"&num;", 5, U'#', 0},
      {"&dollar;", 8, U'$', 0},
      {"&percnt;", 8, U'%', 0},
      {"&lpar;", 6, U'(', 0},
      {"&rpar;", 6, U')', 0},
      {"&ast;", 5, U'*', 0},
      {"&lt;", 4, U'<', 0},
      {"&gt;", 4, U'>', 0},
      {"&lsqb;", 6, U'[', 0},
      {"&rsqb;", 6, U']', 0},
      {"&lowbar;", 8, U'_', 0},
      {"&amp;", 5, U'&', 0},
      {"&AMP;", 5, U'&', 0},
      {"&quot;", 6, U'"', 0},
      {"&colon;", 7, U':', 0},
      {"&Tab;", 5, U'\t', 0},
      {"&NewLine;", 9, U'\n', 0},
      {"&nbsp;", 6, 0xA0, 0},
      {"&AElig;", 7, 0xC6, 0},
      {"&zwnj;", 6, 0x200C, 0},
      {"&Zopf;", 6, 0x2124, 0},
      {"&Afr;", 5, 0x1D504, 0},
      {"&NotEqualTilde;", 15, 0x2242, 0x338},
      {"&lpar;x)", 6, U'(', 0},
      {"&lpar;;", 6, U'(', 0},
      {"&CounterClockwiseContourIntegral;", 33, 0x2233, 0},
  };
  for (const Case& c : cases) {
    const auto reference = named_reference_at(c.text);
    // The optional is dereferenced below, so a miss has to end the test here.
    ASSERT_TRUE(reference.has_value()) << c.text;
    EXPECT_EQ(reference->length, c.length) << c.text;
    EXPECT_EQ(reference->code_points[0], c.first) << c.text;
    EXPECT_EQ(reference->code_points[1], c.second) << c.text;
  }
}

TEST(NamedReferenceAt, FindsEveryNameOfTheTable) {
  namespace table = named_reference_table;
  std::size_t index = 0;
  for (std::size_t offset = 0; offset < table::kNames.size(); ++index) {
    // The names lie back to back in one string, each ended by its ';', so the search from offset
    // finds the end of the current name and the + 1 keeps the ';' in it. The same end is where the
    // next name starts.
    const std::size_t end = table::kNames.find(';', offset) + 1;
    const std::string name(table::kNames.substr(offset, end - offset));
    offset = end;
    // Guards the reads of kCodePoints[index] below if the string holds more names than the table
    // has entries.
    ASSERT_LT(index, table::kCount);
    // The letters after the ';' must not affect the match; the expected length is the name with
    // its ';' plus one for the '&'.
    const auto reference = named_reference_at("&" + name + "tail");
    ASSERT_TRUE(reference.has_value()) << name;
    EXPECT_EQ(reference->length, name.size() + 1) << name;
    // An entry packs two values. The low 21 bits are the first code point, wide enough for the
    // highest one, 0x10FFFF; the bits above them are an index into kSecondCodePoints.
    EXPECT_EQ(reference->code_points[0], table::kCodePoints[index] & 0x1FFFFF) << name;
    EXPECT_EQ(reference->code_points[1], table::kSecondCodePoints[table::kCodePoints[index] >> 21])
        << name;
  }
  // The loop bounds the count from above only; this catches table entries left without a name.
  EXPECT_EQ(index, table::kCount);
}

TEST(NamedReferenceAt, RefusesEverythingElse) {
  // The match is anchored at the first character, so a leading space refuses it. Names are
  // case-sensitive, numeric references do not count, and the ';' is required even for "&amp",
  // which HTML itself would accept without one. The two long rows are one letter short of a real
  // name and one letter past it.
  for (const std::string text :
       {"",
        "&",
        "&;",
        "lpar;",
        " &lpar;",
        "&lpar",
        "&lpar ;",
        "&LPAR;",
        "&Lpar;",
        "&bogus;",
        "&#40;",
        "&#x28;",
        "&amp",
        "&l par;",
        "&l-par;",
        "&lpar\n;",
        "&zzzz;",
        "&AAAA;",
        "&0;",
        "&CounterClockwiseContourIntegra;",
        "&CounterClockwiseContourIntegralX;",
        "&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"}) {
    EXPECT_FALSE(named_reference_at(text).has_value()) << text;
  }
  // Every prefix of a reference lacks its ';'.
  const std::string whole = "&CounterClockwiseContourIntegral;";
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(named_reference_at(whole.substr(0, size)).has_value()) << size;
  }
}

}  // namespace
}  // namespace zorvi::core

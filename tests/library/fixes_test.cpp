// The preferred fixes mend what they are offered for: on every case of the shared table, and,
// applied until none is left, they turn ordinary prose with reserved characters, spans and
// sequences left open into documents that compile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "broken_documents.hpp"
#include "preferred_fixes.hpp"
#include "zorvi/zorvi.hpp"

namespace {

using zorvi::testing::apply_edits;
using zorvi::testing::check_for_fixes;

TEST(Fixes, ThePreferredFixesOfEveryTableCaseMendIt) {
  for (const zorvi::testing::BrokenDocument& document : zorvi::testing::broken_documents()) {
    EXPECT_EQ(zorvi::testing::fixes_mend(document.source), "") << document.name;
  }
}

TEST(Fixes, AppliedUntilNoneIsLeftTheyGiveADocumentThatCompiles) {
  struct Mended {
    std::string source, fixed;
  };
  const std::vector<Mended> cases = {
      {"I (think) so, at 50% of $5.\n", "I &lpar;think&rpar; so, at 50&percnt; of &dollar;5.\n"},
      {"use snake_case, 5 * 3 and x < y\n", "use snake&lowbar;case, 5 &ast; 3 and x &lt; y\n"},
      {"a _bold\nand *italic  \n", "a _bold_\nand *italic*  \n"},
      {"*a _b\n", "*a _b_*\n"},
      {"run <make all\n", "run <make all>\n"},
      {"<a_b> and <>\n", "<a&lowbar;b> and &lt;&gt;\n"},
      {"see >(%[a][b][https://x/a_(b)])<\n", "see >(%[a][b][https://x/a&lowbar;&lpar;b&rpar;])<\n"},
      {">($[a][b]) x\n", ">($[a][b])< x\n"},
      {"_a >($[b][c]\n", "_a >($[b][c])<_\n"},
      {"<3 Title # note\n~ a <3 b [c]\n", "<3 Title &num; note\n~ a &lt;3 b &lsqb;c&rsqb;\n"},
      {"x >\n", "x &gt;\n"},
  };
  for (const Mended& c : cases) {
    std::string text = c.source;
    for (int round = 0; round < 10; ++round) {
      const zorvi::testing::Checked checked = check_for_fixes(text);
      if (checked.preferred.empty()) break;
      text = apply_edits(text, checked.preferred);
    }
    EXPECT_EQ(text, c.fixed) << c.source;
    EXPECT_TRUE(zorvi::compile(text).ok()) << c.source;
  }
}

// The choice between closing a span and taking its marker literally follows its place.
TEST(Fixes, APreferredFixTakesAMarkerInsideAWordOrBeforeASpaceLiterally) {
  struct Choice {
    std::string source;
    bool literal;
  };
  for (const Choice& c : {Choice{"snake_case\n", true}, Choice{"a _b\n", false},
                          Choice{"5*3\n", true}, Choice{"5 * 3\n", true}, Choice{"*it\n", false},
                          Choice{"x < y\n", true}, Choice{"x <y\n", false}}) {
    const std::vector<zorvi::Diagnostic> found = zorvi::check(c.source);
    ASSERT_EQ(found.size(), 1u) << c.source;
    ASSERT_EQ(found[0].fixes.size(), 2u) << c.source;
    const zorvi::Fix& close = found[0].fixes[0];
    const zorvi::Fix& literal = found[0].fixes[1];
    EXPECT_EQ(close.offset, close.end_offset) << c.source;  // an insertion
    EXPECT_EQ(literal.replacement.front(), '&') << c.source;
    EXPECT_EQ(literal.preferred, c.literal) << c.source;
    EXPECT_EQ(close.preferred, !c.literal) << c.source;
  }
}

}  // namespace

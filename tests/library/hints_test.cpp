// Hints for every token an image, a link or code can miss: cut short or broken at each step,
// the construct names the part that is missing and points at its first marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorvi/zorvi.hpp"

namespace {

struct Form {
  std::vector<std::string> tokens;  // a well-formed construct, token by token
  std::size_t first_step;           // steps before it are seen before the sequence is read
  std::vector<std::string> hints;   // the hint of a failure at each step from first_step on
};

const std::vector<Form> kForms = {
    {{"<", "code", ">"},
     1,
     {"code needs its text between `<` and `>`; write `&lt;` for a literal `<`",
      "the `<` at 1:3 starts code that is never closed; close it with `>`, or write `&lt;` for a "
      "literal `<`"}},
    {{">", "(", "$", "[", "alt", "]", "[", "src", "]", ")", "<"},
     3,
     {"an image needs `[alt][source]` after `>($` and this `[` is missing",
      "an image needs its alt text in the first `[]`",
      "an image needs `[alt][source]` and the `]` after the alt text is missing",
      "an image needs `[alt][source]` and the `[` before the source is missing",
      "an image needs its source in the second `[]`",
      "an image needs `[alt][source]` and the `]` after the source is missing",
      "an image ends with `)<` and this `)` is missing",
      "an image ends with `)<` and this `<` is missing"}},
    {{">", "(", "%", "[", "alt", "]", "[", "text", "]", "[", "href", "]", ")", "<"},
     3,
     {"a link needs `[alt][text][href]` after `>(%` and this `[` is missing",
      "a link needs its alt text in the first `[]`",
      "a link needs `[alt][text][href]` and the `]` after the alt text is missing",
      "a link needs `[alt][text][href]` and the `[` before the text is missing",
      "a link needs its text in the second `[]`",
      "a link needs `[alt][text][href]` and the `]` after the text is missing",
      "a link needs `[alt][text][href]` and the `[` before the href is missing",
      "a link needs its href in the third `[]`",
      "a link needs `[alt][text][href]` and the `]` after the href is missing",
      "a link ends with `)<` and this `)` is missing",
      "a link ends with `)<` and this `<` is missing"}},
};

TEST(Hints, EveryStepOfCodeImagesAndLinks) {
  for (const Form& form : kForms) {
    for (std::size_t step = form.first_step; step < form.tokens.size(); ++step) {
      std::string prefix = "x ";
      for (std::size_t i = 0; i < step; ++i) prefix += form.tokens[i];
      // Cut short by the end, then broken by a character that fits no step.
      for (const std::string& source : {prefix, prefix + "*y\n"}) {
        SCOPED_TRACE(source);
        const zorvi::Compiled compiled = zorvi::compile(source);
        ASSERT_FALSE(compiled.ok());
        const zorvi::Diagnostic d = compiled.diagnostic();
        EXPECT_EQ(d.position.offset, prefix.size());
        ASSERT_TRUE(d.hint);
        EXPECT_EQ(*d.hint, form.hints[step - form.first_step]);
        ASSERT_TRUE(d.opening);
        EXPECT_EQ(d.opening->offset, 2u);
      }
    }
  }
}

// Each reserved character that starts nothing is offered its reference, in text, in code and in
// every field of an image and a link.
TEST(Hints, ReservedCharactersThatStartNothingAreOfferedTheirReferences) {
  struct Reference {
    char marker;
    std::string reference;
  };
  const std::vector<Reference> references = {{'%', "&percnt;"}, {'[', "&lsqb;"}, {'$', "&dollar;"},
                                             {']', "&rsqb;"},   {')', "&rpar;"}, {'(', "&lpar;"}};
  for (const Reference& r : references) {
    const std::string marker(1, r.marker);
    const std::string advice = "; write `" + r.reference + "` for a literal `" + marker + "`";
    struct Place {
      std::string before, after, hint;
      bool has_opening;
    };
    std::vector<Place> places = {{"<3 a ", "\n", "`" + marker + "` cannot stand in text", false},
                                 {"<a", "b>", "code cannot hold `" + marker + "`", true}};
    if (r.marker != ']' && r.marker != '[') {  // these two end and begin a field
      places.push_back(
          {">($[a", "b][c])<", "an image's alt text cannot hold `" + marker + "`", true});
      places.push_back({">(%[a][b][c", "d])<", "a link's href cannot hold `" + marker + "`", true});
    }
    for (const Place& place : places) {
      const std::string source = place.before + marker + place.after;
      SCOPED_TRACE(source);
      const std::vector<zorvi::Diagnostic> found = zorvi::check(source);
      ASSERT_EQ(found.size(), 1u);
      const zorvi::Diagnostic& d = found[0];
      EXPECT_EQ(d.code, "stray-character");
      EXPECT_EQ(d.hint, place.hint + advice);
      EXPECT_EQ(d.opening.has_value(), place.has_opening);
      ASSERT_EQ(d.fixes.size(), 1u);
      const std::size_t at = place.before.size();
      EXPECT_EQ(d.fixes[0].offset, at);
      EXPECT_EQ(d.fixes[0].end_offset, at + 1);
      EXPECT_EQ(d.fixes[0].replacement, r.reference);
      EXPECT_TRUE(d.fixes[0].preferred);
    }
  }
}

}  // namespace

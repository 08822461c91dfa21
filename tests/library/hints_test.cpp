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
     {"code needs its text between `<` and `>`", "code needs a closing `>` after its text"}},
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

TEST(Hints, CharactersThatStartNoElement) {
  const std::string forms = "an image `>($[alt][source])<` or a link `>(%[alt][text][href])<`";
  for (const char marker : std::string("%[$])(")) {
    const zorvi::Compiled compiled = zorvi::compile(std::string("<3 a ") + marker + "\n");
    ASSERT_FALSE(compiled.ok());
    std::string want = "`";
    want.append(1, marker).append("` is only part of ").append(forms);
    EXPECT_EQ(compiled.diagnostic().hint, want.append(" and cannot stand in text"));
    EXPECT_FALSE(compiled.diagnostic().opening);
  }
}

}  // namespace

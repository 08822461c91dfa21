// zorvi-check end to end, beyond the shared table: the exact text report (source lines, carets
// under tabs and wide characters, notes), colour and NO_COLOR on a terminal and off it, the
// command line and its usage errors, unreadable files, several files and their summary, the
// error limit, and the JSON and SARIF documents' own fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

using nlohmann::json;
using zorvi_check_testing::Captured;
using zorvi_check_testing::Output;
using zorvi_check_testing::Run;
using zorvi_check_testing::run_program;
using zorvi_check_testing::ScratchDirectory;

using Files = std::map<std::string, std::string>;

// Puts each name and its bytes into a new scratch directory and runs the program there. An empty
// map leaves the directory without documents, for tests that use standard input or need a file to
// be missing. The fields of `run` are filled by position in the calls below: arguments, standard
// input, environment, output; those at the end may be left out.
Captured check(const Files& files, Run run) {
  ScratchDirectory work;
  zorvi::testing::Tree tree;
  for (const auto& [name, bytes] : files) tree[name] = zorvi::testing::file(bytes);
  work.populate(tree);
  return run_program(ZORVI_CHECK_BINARY, run, work);
}

// One error on each line, each of another kind: `]` at 1:3, bold text still open at the line break
// at 2:5, and code still open at the line break at 3:3. The limit and truncation tests rely on
// there being exactly three.
const std::string three_errors = "a ]\nb _c\n<d\n";
// The layout that these reports pin down: an error shows its source line and a caret, and a
// preferred fix at the same place puts its replacement under that caret. The note for such a fix
// then needs no source line, and neither does a hint at the error's own place. Notes for other
// places repeat the source with a caret of their own, as at 2:3, where `&lowbar;` stands below the
// caret. A fix that is not preferred is drawn under its own note even at the error's place.
const std::string three_errors_report =
    "doc.zv:1:3: error: Expected an inline element. [stray-character]\n"
    "a ]\n"
    "  ^\n"
    "  &rsqb;\n"
    "doc.zv:1:3: note: `]` cannot stand in text; write `&rsqb;` for a literal `]`\n"
    "doc.zv:1:3: note: write `&rsqb;` for `]` (preferred)\n"
    "doc.zv:2:5: error: Expected an inline element. [unclosed-bold]\n"
    "b _c\n"
    "    ^\n"
    "    _\n"
    "doc.zv:2:3: note: the `_` at 2:3 starts bold text that is never closed; close it with `_`, or "
    "write `&lowbar;` for a literal `_`\n"
    "b _c\n"
    "  ^\n"
    "doc.zv:2:5: note: insert `_` to close the bold text (preferred)\n"
    "doc.zv:2:3: note: write `&lowbar;` for `_`\n"
    "b _c\n"
    "  ^\n"
    "  &lowbar;\n"
    "doc.zv:3:3: error: Expected a token of type \"CloseAngle\"! [unclosed-code]\n"
    "<d\n"
    "  ^\n"
    "  >\n"
    "doc.zv:3:1: note: the `<` at 3:1 starts code that is never closed; close it with `>`, or "
    "write `&lt;` for a literal `<`\n"
    "<d\n"
    "^\n"
    "doc.zv:3:3: note: insert `>` to close the code (preferred)\n"
    "doc.zv:3:1: note: write `&lt;` for `<`\n"
    "<d\n"
    "^\n"
    "&lt;\n";
// The smallest input with an error, a hint elsewhere and two fixes. The colour, command line,
// standard input, large document and full disk tests share it, so changing it means changing both
// of its reports and the offsets expected in LargeDocument.
const std::string bold_never_closed = "a _b\n";
const std::string bold_never_closed_report =
    "doc.zv:1:5: error: Expected an inline element. [unclosed-bold]\n"
    "a _b\n"
    "    ^\n"
    "    _\n"
    "doc.zv:1:3: note: the `_` at 1:3 starts bold text that is never closed; close it with `_`, or "
    "write `&lowbar;` for a literal `_`\n"
    "a _b\n"
    "  ^\n"
    "doc.zv:1:5: note: insert `_` to close the bold text (preferred)\n"
    "doc.zv:1:3: note: write `&lowbar;` for `_`\n"
    "a _b\n"
    "  ^\n"
    "  &lowbar;\n";

// One document and its whole report. An empty report means that the document passes, and the test
// takes the expected status from that.
struct TextCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in its suite.
  const char* name;
  std::string source;
  std::string report;
};

// GoogleTest finds this by the type's namespace, so it must stay beside the type. It keeps a
// failure message to the case name instead of the whole document and report.
void PrintTo(const TextCase& test, std::ostream* out) { *out << test.name; }

class TextReport : public ::testing::TestWithParam<TextCase> {};

// Positions count characters, while the caret line follows the width on screen. In `\tx\t_y` the
// error is at column 6: the caret line copies both tabs, puts a space for the `x` and two for
// `_y`, then the caret. A wide character counts as one column in the position but takes two
// spaces: after one emoji and a space, `<` is at column 3 and its caret follows three spaces. A
// combining mark counts in the position and takes no space, so `]` is at column 6 in the combining
// case.
TEST_P(TextReport, IsExact) {
  const TextCase& test = GetParam();
  const Captured run = check({{"doc.zv", test.source}}, {{"doc.zv"}});
  EXPECT_EQ(run.out, test.report);
  EXPECT_EQ(run.err, "");
  // Errors in the document make the status 1, and a report without a line goes with 0.
  EXPECT_EQ(run.status, test.report.empty() ? 0 : 1);
}

// The cases after the caret ones deal with line ends and missing lines. CRLF and a lone carriage
// return each end one line and do not appear in the source shown. An error after the last line
// break, at 2:1 for `x >\n`, shows an empty line with the caret in its first column, while an
// empty document and one of line breaks only show no source at all. The tilde case has a token of
// two characters, `<3`, so one `~` follows the caret. An invalid byte is printed unchanged and
// takes one column.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextReport,
    ::testing::Values(
        TextCase{"ThreeErrors", three_errors, three_errors_report},
        TextCase{"Passing", "<3 Title\n~ item\n", ""},
        TextCase{"CaretKeepsTabs", "\tx\t_y\n",
                 "doc.zv:1:6: error: Expected an inline element. [unclosed-bold]\n"
                 "\tx\t_y\n"
                 "\t \t  ^\n"
                 "\t \t  _\n"
                 "doc.zv:1:4: note: the `_` at 1:4 starts bold text that is never closed; close it "
                 "with `_`, or write `&lowbar;` for a literal `_`\n"
                 "\tx\t_y\n"
                 "\t \t^\n"
                 "doc.zv:1:6: note: insert `_` to close the bold text (preferred)\n"
                 "doc.zv:1:4: note: write `&lowbar;` for `_`\n"
                 "\tx\t_y\n"
                 "\t \t^\n"
                 "\t \t&lowbar;\n"},
        TextCase{"TildesUnderTheRestOfTheToken", "<<3",
                 "doc.zv:1:2: error: Expected a token of type \"UserString\"! [stray-character]\n"
                 "<<3\n"
                 " ^~\n"
                 "doc.zv:1:1: note: code needs its text between `<` and `>`; write `&lt;` for a "
                 "literal `<`\n"
                 "<<3\n"
                 "^\n"
                 "doc.zv:1:1: note: write `&lt;` for `<` (preferred)\n"
                 "<<3\n"
                 "^\n"
                 "&lt;\n"},
        TextCase{"WideCharactersTakeTwoColumns", "\xF0\x9F\x98\x80 <a_\n",
                 "doc.zv:1:5: error: Expected a token of type \"CloseAngle\"! [unclosed-code]\n"
                 "😀 <a_\n"
                 "     ^\n"
                 "doc.zv:1:3: note: the `<` at 1:3 starts code that is never closed; close it with "
                 "`>`, or write `&lt;` for a literal `<`\n"
                 "😀 <a_\n"
                 "   ^\n"
                 "doc.zv:1:5: note: insert `>` to close the code\n"
                 "😀 <a_\n"
                 "     ^\n"
                 "     >\n"
                 "doc.zv:1:3: note: write `&lt;` for `<` (preferred)\n"
                 "😀 <a_\n"
                 "   ^\n"
                 "   &lt;\n"},
        TextCase{"CaretUnderWideText", "漢字 ]\n",
                 "doc.zv:1:4: error: Expected an inline element. [stray-character]\n"
                 "漢字 ]\n"
                 "     ^\n"
                 "     &rsqb;\n"
                 "doc.zv:1:4: note: `]` cannot stand in text; write `&rsqb;` for a literal `]`\n"
                 "doc.zv:1:4: note: write `&rsqb;` for `]` (preferred)\n"},
        TextCase{"CombiningMarksTakeNoColumn", "e\xCC\x81\tx ]\n",
                 "doc.zv:1:6: error: Expected an inline element. [stray-character]\n"
                 "é\tx ]\n"
                 " \t  ^\n"
                 " \t  &rsqb;\n"
                 "doc.zv:1:6: note: `]` cannot stand in text; write `&rsqb;` for a literal `]`\n"
                 "doc.zv:1:6: note: write `&rsqb;` for `]` (preferred)\n"},
        TextCase{"LineBreaksAreNotShown", "a\r\nb _c\r\nd\r\n",
                 "doc.zv:2:5: error: Expected an inline element. [unclosed-bold]\n"
                 "b _c\n"
                 "    ^\n"
                 "    _\n"
                 "doc.zv:2:3: note: the `_` at 2:3 starts bold text that is never closed; close it "
                 "with `_`, or write `&lowbar;` for a literal `_`\n"
                 "b _c\n"
                 "  ^\n"
                 "doc.zv:2:5: note: insert `_` to close the bold text (preferred)\n"
                 "doc.zv:2:3: note: write `&lowbar;` for `_`\n"
                 "b _c\n"
                 "  ^\n"
                 "  &lowbar;\n"},
        TextCase{"LoneCarriageReturnsEndLines", "a\rb *c\rd",
                 "doc.zv:2:5: error: Expected an inline element. [unclosed-italic]\n"
                 "b *c\n"
                 "    ^\n"
                 "    *\n"
                 "doc.zv:2:3: note: the `*` at 2:3 starts italic text that is never closed; close "
                 "it with `*`, or write `&ast;` for a literal `*`\n"
                 "b *c\n"
                 "  ^\n"
                 "doc.zv:2:5: note: insert `*` to close the italic text (preferred)\n"
                 "doc.zv:2:3: note: write `&ast;` for `*`\n"
                 "b *c\n"
                 "  ^\n"
                 "  &ast;\n"},
        TextCase{"ErrorAfterTheLastLineBreak", "x >\n",
                 "doc.zv:2:1: error: Unexpected end of token stream. [stray-character]\n"
                 "\n"
                 "^\n"
                 "doc.zv:1:3: note: the `>` at 1:3 starts an image or a link, but the text ends "
                 "before `($` or `(%`; write `&gt;` for a literal `>`\n"
                 "x >\n"
                 "  ^\n"
                 "doc.zv:1:3: note: write `&gt;` for `>` (preferred)\n"
                 "x >\n"
                 "  ^\n"
                 "  &gt;\n"},
        TextCase{
            "HintWithoutOpeningIsANoteAtTheError", "a > b\n",
            "doc.zv:1:3: error: Expected a linked item. [stray-character]\n"
            "a > b\n"
            "  ^\n"
            "  &gt;\n"
            "doc.zv:1:3: note: a `>` starts an image `>($[alt][source])<` or a link "
            "`>(%[alt][text][href])<` and cannot stand in text; write `&gt;` for a literal `>`\n"
            "doc.zv:1:3: note: write `&gt;` for `>` (preferred)\n"},
        TextCase{
            "EmptyDocumentHasNoSourceLine", "",
            "doc.zv:1:1: error: The supplied string cannot be empty. [empty-source]\n"
            "doc.zv:1:1: note: a document needs at least one statement, such as a line of text\n"},
        TextCase{"LineBreaksOnly", "\n\n",
                 "doc.zv:1:1: error: Statement vector cannot be empty. [no-statement]\n"
                 "doc.zv:1:1: note: the document holds only line breaks; a document needs at least "
                 "one statement, such as a line of text\n"},
        TextCase{"InvalidUtf8", "ok\nab\xFF\n",
                 "doc.zv:2:3: error: stream did not contain valid UTF-8 [invalid-utf8]\n"
                 "ab\xFF\n"
                 "  ^\n"
                 "doc.zv:2:3: note: the byte 0xFF is not part of a valid UTF-8 character; save the "
                 "document as UTF-8\n"
                 "doc.zv:2:3: note: replace the byte with U+FFFD, the replacement character\n"
                 "ab\xFF\n"
                 "  ^\n"
                 "  �\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Colour --------------------------------------------------------------------------------

const std::string colored_report =
    "\033[1mdoc.zv:1:5: \033[0m\033[1;31merror: \033[0m\033[1mExpected an inline element.\033[0m "
    "[unclosed-bold]\n"
    "a _b\n"
    "    \033[1;32m^\033[0m\n"
    "    \033[0;32m_\033[0m\n"
    "\033[1mdoc.zv:1:3: \033[0m\033[1;36mnote: \033[0mthe `_` at 1:3 starts bold text that is "
    "never closed; close it with `_`, or write `&lowbar;` for a literal `_`\n"
    "a _b\n"
    "  \033[1;32m^\033[0m\n"
    "\033[1mdoc.zv:1:5: \033[0m\033[1;36mnote: \033[0minsert `_` to close the bold text "
    "(preferred)\n"
    "\033[1mdoc.zv:1:3: \033[0m\033[1;36mnote: \033[0mwrite `&lowbar;` for `_`\n"
    "a _b\n"
    "  \033[1;32m^\033[0m\n"
    "  \033[0;32m&lowbar;\033[0m\n";

// `colored` chooses which of two fixed reports is expected; the document is the same in each case,
// so only the arguments, environment and output decide the result.
struct ColorCase {
  const char* name;
  std::vector<std::string> arguments;
  // Entries of the form NAME=value. The test adds PATH to them, and TERM if the case has none.
  std::vector<std::string> environment;
  Output output;
  bool colored;
};

void PrintTo(const ColorCase& test, std::ostream* out) { *out << test.name; }

class Color : public ::testing::TestWithParam<ColorCase> {};

TEST_P(Color, FollowsTheTerminalAndNoColor) {
  const ColorCase& test = GetParam();
  std::vector<std::string> environment = test.environment;
  environment.push_back("PATH=/usr/bin:/bin");
  // The `=` is part of the prefix, so a longer variable name that merely starts with TERM does not
  // count. A case that sets TERM itself keeps its value, which DumbTerminal and
  // AlwaysOnADumbTerminal need.
  if (std::none_of(environment.begin(), environment.end(),
                   [](const std::string& entry) { return entry.rfind("TERM=", 0) == 0; })) {
    // With a fixed terminal type the result does not depend on where the tests run, and TERM=dumb
    // is all that sets DumbTerminal apart from AutoOnATerminal.
    environment.push_back("TERM=xterm");
  }
  std::vector<std::string> arguments = test.arguments;
  arguments.push_back("doc.zv");
  // The second field is standard input, which stays empty because the document is named as a file.
  const Captured run =
      check({{"doc.zv", bold_never_closed}}, {arguments, "", environment, test.output});
  // Both reports hold the same text and differ only in the escape sequences, so this also shows
  // that colour changes nothing else.
  EXPECT_EQ(run.out, test.colored ? colored_report : bold_never_closed_report);
  EXPECT_EQ(run.status, 1);
}

// Without an option, colour needs a terminal, a TERM other than `dumb` and no NO_COLOR with a
// value; `NO_COLOR=` with nothing after it counts as unset. An explicit choice beats all of these:
// `always` colours on a dumb terminal, in a file and with NO_COLOR=1, and `never` holds on a
// terminal. AlwaysBeatsNoColor also passes the option and its value as two arguments, so that form
// is covered too.
INSTANTIATE_TEST_SUITE_P(
    Cases, Color,
    ::testing::Values(
        ColorCase{"AutoOnATerminal", {}, {}, Output::terminal, true},
        ColorCase{"AutoOnAFile", {}, {}, Output::file, false},
        ColorCase{"NoColorOnATerminal", {}, {"NO_COLOR=1"}, Output::terminal, false},
        ColorCase{"DumbTerminal", {}, {"TERM=dumb"}, Output::terminal, false},
        ColorCase{
            "AlwaysOnADumbTerminal", {"--color=always"}, {"TERM=dumb"}, Output::terminal, true},
        ColorCase{"EmptyNoColorIsUnset", {}, {"NO_COLOR="}, Output::terminal, true},
        ColorCase{"AlwaysOnAFile", {"--color=always"}, {}, Output::file, true},
        ColorCase{"AlwaysBeatsNoColor", {"--color", "always"}, {"NO_COLOR=1"}, Output::file, true},
        ColorCase{"NeverOnATerminal", {"--color=never"}, {}, Output::terminal, false}),
    [](const auto& info) { return std::string(info.param.name); });

// `always` is the strongest request for colour, so if it adds nothing to JSON, the weaker settings
// have less reason to. The document has an error, since a passing one would give little to colour.
TEST(ColorInJson, IsNeverUsed) {
  const Captured run =
      check({{"doc.zv", bold_never_closed}}, {{"--color=always", "--format=json", "doc.zv"}});
  // Each colour sequence begins with the ESC byte, so looking for that one byte covers them all.
  EXPECT_EQ(run.out.find('\033'), std::string::npos);
  EXPECT_EQ(run.status, 1);
}

// --- The command line ------------------------------------------------------------------------

struct CommandCase {
  const char* name;
  // What the scratch directory holds. A file that a case names in its arguments but not here is
  // missing on purpose.
  Files files;
  std::vector<std::string> arguments;
  std::string out;
  std::string err;
  // 0 when nothing is wrong, 1 when a document has errors, and 2 for a usage error or an
  // unreadable file. 2 outranks 1: UnreadableAmongOthers has both and expects 2.
  int status;
};

void PrintTo(const CommandCase& test, std::ostream* out) { *out << test.name; }

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

// Both streams are compared in full, so a message on the wrong stream fails twice: it is missing
// from one and extra in the other.
TEST_P(CommandLine, GivesStreamsAndStatus) {
  const CommandCase& test = GetParam();
  const Captured run = check(test.files, {test.arguments});
  EXPECT_EQ(run.out, test.out);
  EXPECT_EQ(run.err, test.err);
  EXPECT_EQ(run.status, test.status);
}

// Builds the two lines that a usage error writes to standard error. The cases that use it expect
// an empty standard output and status 2, so no file is reported on once the command line is wrong.
std::string usage_error(const std::string& message) {
  return "zorvi-check: " + message + "\nTry 'zorvi-check --help' for more information.\n";
}

// good.zv passes and doc.zv has one error. The usage cases name good.zv where they name a file, so
// the status 2 can come only from the option and not from a missing or faulty document.
const Files good_and_bad = {{"good.zv", "<3 Fine\n"}, {"doc.zv", bold_never_closed}};

// The summary goes to standard error and appears only with more than one file; a file named twice
// counts twice, so `good.zv doc.zv doc.zv` gives 3 files, 2 with errors. An unreadable file is
// counted apart from those with errors, and its message stands in the report on standard output.
// ErrorLimit cuts the full report just before its first `doc.zv:3:3`, which leaves two complete
// errors for a limit of 2, followed by a note. With a limit of 3 all three errors fit, so there is
// no note.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandCase{"Version", {}, {"--version"}, "zorvi-check 0.3.0\n", "", 0},
        CommandCase{"NoFiles", {}, {}, "", usage_error("no input files"), 2},
        CommandCase{"OnlyOptions", {}, {"--format=json"}, "", usage_error("no input files"), 2},
        CommandCase{"UnknownLongOption",
                    good_and_bad,
                    {"--nope", "good.zv"},
                    "",
                    usage_error("unrecognized option '--nope'"),
                    2},
        CommandCase{"UnknownShortOption",
                    good_and_bad,
                    {"-x", "good.zv"},
                    "",
                    usage_error("unrecognized option '-x'"),
                    2},
        CommandCase{"ArgumentToAFlag",
                    good_and_bad,
                    {"--help=yes", "good.zv"},
                    "",
                    usage_error("option '--help' doesn't allow an argument"),
                    2},
        CommandCase{"MissingArgument",
                    good_and_bad,
                    {"good.zv", "--max-errors"},
                    "",
                    usage_error("option '--max-errors' requires an argument"),
                    2},
        CommandCase{"ZeroErrors",
                    good_and_bad,
                    {"--max-errors=0", "good.zv"},
                    "",
                    usage_error("invalid --max-errors '0': expected a positive integer"),
                    2},
        CommandCase{"NegativeErrors",
                    good_and_bad,
                    {"--max-errors=-1", "good.zv"},
                    "",
                    usage_error("invalid --max-errors '-1': expected a positive integer"),
                    2},
        CommandCase{"SignedErrors",
                    good_and_bad,
                    {"--max-errors=+3", "good.zv"},
                    "",
                    usage_error("invalid --max-errors '+3': expected a positive integer"),
                    2},
        CommandCase{"TrailingJunk",
                    good_and_bad,
                    {"--max-errors", "3x", "good.zv"},
                    "",
                    usage_error("invalid --max-errors '3x': expected a positive integer"),
                    2},
        CommandCase{"HugeErrors",
                    good_and_bad,
                    {"--max-errors=99999999999999999999", "good.zv"},
                    "",
                    usage_error("invalid --max-errors '99999999999999999999': expected a "
                                "positive integer"),
                    2},
        CommandCase{"UnknownFormat",
                    good_and_bad,
                    {"--format=xml", "good.zv"},
                    "",
                    usage_error("invalid --format 'xml': expected text, json, sarif or github"),
                    2},
        CommandCase{"UnknownColor",
                    good_and_bad,
                    {"--color=sometimes", "good.zv"},
                    "",
                    usage_error("invalid --color 'sometimes': expected auto, always or never"),
                    2},
        CommandCase{"OptionsAfterFiles",
                    good_and_bad,
                    {"doc.zv", "--max-errors", "1"},
                    bold_never_closed_report,
                    "",
                    1},
        CommandCase{"DoubleDashEndsOptions", {{"-x.zv", "fine\n"}}, {"--", "-x.zv"}, "", "", 0},
        CommandCase{"Unreadable",
                    {},
                    {"missing.zv"},
                    "missing.zv: error: No such file or directory\n",
                    "",
                    2},
        CommandCase{"DirectoryWithoutDocuments", {{"notes.txt", "a ]\n"}}, {"."}, "", "", 0},
        CommandCase{"SeveralPassing",
                    good_and_bad,
                    {"good.zv", "good.zv"},
                    "",
                    "2 files checked: 0 with errors, 0 errors\n",
                    0},
        CommandCase{"SeveralWithErrors",
                    good_and_bad,
                    {"good.zv", "doc.zv", "doc.zv"},
                    bold_never_closed_report + bold_never_closed_report,
                    "3 files checked: 2 with errors, 2 errors\n",
                    1},
        CommandCase{"UnreadableAmongOthers",
                    good_and_bad,
                    {"doc.zv", "missing.zv", "good.zv"},
                    bold_never_closed_report + "missing.zv: error: No such file or directory\n",
                    "3 files checked: 1 with errors, 1 error, 1 unreadable\n",
                    2},
        CommandCase{"ErrorLimit",
                    {{"doc.zv", three_errors}},
                    {"--max-errors=2", "doc.zv"},
                    three_errors_report.substr(0, three_errors_report.find("doc.zv:3:3")) +
                        "doc.zv: note: too many errors; stopped after 2 (--max-errors)\n",
                    "",
                    1},
        CommandCase{"ErrorLimitReachedExactly",
                    {{"doc.zv", three_errors}},
                    {"--max-errors=3", "doc.zv"},
                    three_errors_report,
                    "",
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Help, DescribesTheCommand) {
  // ignored.zv does not exist, so status 0 and an empty standard error show that `--help` wins
  // before a file is opened.
  const Captured run = check({}, {{"--help", "ignored.zv"}});
  // rfind with position 0 can match only at the start, so this tests for a prefix without
  // searching the rest.
  EXPECT_EQ(run.out.rfind("Usage: zorvi-check [OPTION]... FILE...\n", 0), 0u) << run.out;
  // Only the option names are looked for, so the wording of the help may change freely. The names
  // that end in `=` take an argument.
  for (const char* option :
       {"--fix", "--exclude=", "--format=", "--max-errors=", "--color=", "--help", "--version"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(StandardInput, IsNamedStdin) {
  const Captured run = check({}, {{"-"}, bold_never_closed});
  std::string expected = bold_never_closed_report;
  // Swaps the name in all four headlines of the report; 6 is the length of `doc.zv`. The loop ends
  // because `<stdin>` does not contain the text that is searched for.
  for (std::size_t at; (at = expected.find("doc.zv")) != std::string::npos;) {
    expected.replace(at, 6, "<stdin>");
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.status, 1);
}

// Larger than any first read, from a pipe (whose size is unknown) and from a file.
TEST(LargeDocument, IsReadWhole) {
  std::string source;
  // 300000 lines of 2 bytes put 600000 bytes before the faulty line. That line is therefore number
  // 300001, and its error, 4 bytes into `a _b`, is at offset 600004. A read that stopped early or
  // lost a byte would change these numbers or lose the error.
  for (int line = 0; line < 300000; ++line) source += "x\n";
  source += bold_never_closed;
  // Both passes get the file and the standard input; the argument decides which one is read. The
  // expected values are the same for both, so the two ways of reading have to agree.
  for (const std::string path : {"-", "big.zv"}) {
    const Captured run = check({{"big.zv", source}}, {{"--format=json", path}, source});
    const json report = json::parse(run.out);
    const json& diagnostic = report.at("files").at(0).at("diagnostics").at(0);
    EXPECT_EQ(diagnostic.at("line"), 300001) << path;
    EXPECT_EQ(diagnostic.at("offset"), 600004) << path;
    EXPECT_EQ(run.status, 1);
  }
}

TEST(FullDisk, IsAFailure) {
  // The document has an error, which alone would give status 1; expecting 2 shows that a report
  // that could not be written counts for more. The reason has to appear on standard error, since
  // standard output is what failed.
  const Captured run =
      check({{"doc.zv", bold_never_closed}}, {{"doc.zv"}, "", {}, Output::full_disk});
  EXPECT_EQ(run.err, "zorvi-check: cannot write the report: No space left on device\n");
  EXPECT_EQ(run.status, 2);
}

// --- JSON and SARIF beyond the table -------------------------------------------------------

TEST(Json, UnreadableAndTruncatedFiles) {
  // doc.zv has three errors and a limit of 1, so its list is cut short; `nope` is not in the
  // directory, so it cannot be read. One run thus covers both of the optional fields below.
  const Captured run =
      check({{"doc.zv", three_errors}}, {{"--format=json", "--max-errors=1", "doc.zv", "nope"}});
  // Compared as a parsed value, so the order of keys and the spacing do not matter, but a missing
  // or extra field does. `truncated` and `error` stand only in the entry they apply to. Columns
  // start at 1 and offsets at 0: the `]` in `a ]` is at column 3 and takes the bytes from 2 up to,
  // but not including, 3.
  const json expected = json::parse(R"({"files": [
    {"path": "doc.zv", "truncated": true, "diagnostics": [
      {"kind": "syntax", "code": "stray-character", "message": "Expected an inline element.",
       "line": 1, "column": 3, "offset": 2, "end_offset": 3,
       "hint": "`]` cannot stand in text; write `&rsqb;` for a literal `]`",
       "fixes": [{"offset": 2, "end_offset": 3, "replacement": "&rsqb;",
                  "description": "write `&rsqb;` for `]`", "preferred": true}]}]},
    {"path": "nope", "diagnostics": [], "error": "No such file or directory"}]})");
  EXPECT_EQ(json::parse(run.out), expected);
  // The summary stays on standard error, so standard output remains one JSON document. It counts
  // the errors reported, 1 under this limit, and not the three that the file holds.
  EXPECT_EQ(run.err, "2 files checked: 1 with errors, 1 error, 1 unreadable\n");
  EXPECT_EQ(run.status, 2);
}

TEST(Sarif, DescribesTheToolAndItsRules) {
  // The space in the name is there for the URI check below, which expects it as `%20`.
  const Captured run = check({{"my doc.zv", three_errors}}, {{"--format=sarif", "my doc.zv"}});
  const json log = json::parse(run.out);
  EXPECT_EQ(log.at("$schema"), "https://json.schemastore.org/sarif-2.1.0.json");
  EXPECT_EQ(log.at("version"), "2.1.0");
  ASSERT_EQ(log.at("runs").size(), 1u);
  const json& sarif_run = log.at("runs").at(0);
  const json& driver = sarif_run.at("tool").at("driver");
  EXPECT_EQ(driver.at("name"), "zorvi-check");
  EXPECT_EQ(driver.at("version"), "0.3.0");
  // One rule for each code that the results use, in order of first use.
  std::vector<std::string> rule_ids, result_codes;
  for (const json& rule : driver.at("rules")) {
    rule_ids.push_back(rule.at("id").get<std::string>());
    // Only the type is checked, so the wording of a rule's description is free to change.
    EXPECT_TRUE(rule.at("shortDescription").at("text").is_string());
    EXPECT_EQ(rule.at("helpUri"), "man:zorvi(5)");
  }
  for (const json& result : sarif_run.at("results")) {
    const std::string code = result.at("ruleId");
    // Adds a code only when it is new, which keeps the order of first use; a sorted set would lose
    // that order, and the comparison below depends on it. Here the codes are stray-character,
    // unclosed-bold and unclosed-code.
    if (std::find(result_codes.begin(), result_codes.end(), code) == result_codes.end()) {
      result_codes.push_back(code);
    }
  }
  EXPECT_EQ(rule_ids, result_codes);
  // Errors in a document are results and not a failure of the tool, so this stays true although
  // the status is 1. The next test has the opposite case.
  EXPECT_EQ(sarif_run.at("invocations").at(0).at("executionSuccessful"), true);
  const json& results = sarif_run.at("results");
  // The region check after the loop reads results[0], and an empty list would let the loop pass
  // without checking a thing.
  ASSERT_EQ(results.size(), 3u);
  for (const json& result : results) {
    EXPECT_EQ(driver.at("rules").at(result.at("ruleIndex").get<std::size_t>()).at("id"),
              result.at("ruleId"));
    const json& artifact =
        result.at("locations").at(0).at("physicalLocation").at("artifactLocation");
    // The path is percent-encoded, as a URI needs, and stays relative, with `uriBaseId` naming the
    // base it belongs to.
    EXPECT_EQ(artifact.at("uri"), "my%20doc.zv");
    EXPECT_EQ(artifact.at("uriBaseId"), "SRCROOT");
  }
  // The failing token `]` at 1:3 is one character wide.
  const json& region = results[0].at("locations").at(0).at("physicalLocation").at("region");
  EXPECT_EQ(region.at("endLine"), 1);
  // endColumn is exclusive: start column 3 plus a width of 1 gives 4.
  EXPECT_EQ(region.at("endColumn"), 4);
  EXPECT_EQ(run.status, 1);
}

TEST(Sarif, UnreadableFileIsAToolNotification) {
  // The directory is empty, so the file cannot be opened. The failure has to show up in the tool's
  // invocation, because there is no document for a result to point into.
  const Captured run = check({}, {{"--format=sarif", "nope.zv"}});
  const json log = json::parse(run.out);
  const json& invocation = log.at("runs").at(0).at("invocations").at(0);
  EXPECT_EQ(invocation.at("executionSuccessful"), false);
  const json& notification = invocation.at("toolExecutionNotifications").at(0);
  EXPECT_EQ(notification.at("level"), "error");
  EXPECT_EQ(notification.at("message").at("text"), "No such file or directory");
  // The notification has to name the file, since its message holds only the system's reason.
  EXPECT_EQ(
      notification.at("locations").at(0).at("physicalLocation").at("artifactLocation").at("uri"),
      "nope.zv");
  // The same status as for an unreadable file in the text and JSON formats: the format does not
  // change it.
  EXPECT_EQ(run.status, 2);
}

}  // namespace

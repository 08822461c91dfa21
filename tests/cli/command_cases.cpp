// The shared command-line cases: which command wins, the exact result or error line, and which
// files a run leaves behind.
#include "command_cases.hpp"

#include <cerrno>
#include <cstring>

namespace zorvi::testing {

// Takes the text from the C library instead of spelling it out, so ENOENT gives "No such file or
// directory (os error 2)" on Linux.
std::string os_error(int number) {
  return std::string(std::strerror(number)) + " (os error " + std::to_string(number) + ")";
}

namespace {

const std::string& source = notes_source;
const std::string& html = notes_html;
// Fails at the `#` in the heading. The same text serves lint, which prints only its verdict, and
// build, which prints the parser's message.
const std::string bad_source = "<3 Title # a comment cannot stand in a heading\n";

// A case that prints a result line and nothing on standard error. Leaving out `created` states
// that the run adds no files, which is how the lint, help and version cases are written.
CommandCase ok(const char* name, std::vector<std::string> arguments, Tree before, std::string out,
               Tree created = {}) {
  // The values follow the field order of `CommandCase`. `out` and `err` are both strings, so
  // swapping them would still compile.
  return {name, std::move(arguments), std::move(before), std::move(out), "", std::move(created)};
}

// A failing case expects no result line and, with `created` fixed as empty, no output file left
// behind.
CommandCase error(const char* name, std::vector<std::string> arguments, Tree before,
                  std::string err) {
  return {name, std::move(arguments), std::move(before), "", std::move(err), {}};
}

// Argument numbers in the messages start at 1 after the program path: in `--build notes.txt --out
// caf\xE9.html` the bad one is number 4. The default target swaps the extension for `.html`, so
// `page.html` would be its own target and is refused. Messages repeat the path as typed, such as
// `docs//notes.txt`, although the result is `docs/notes.html`.
std::vector<CommandCase> make_cases() {
  // Starting state of most cases; each one gets its own copy, so a case that needs further entries
  // spells out its tree instead.
  const Tree notes = {{"notes.txt", file(source)}};
  // Shared by the four version cases and compared exactly, so it has to change together with the
  // command's version text.
  const std::string version = "Zorvi Compiler v.0.3.0";
  // Several neighbours differ in one detail that decides the message. An existing target gives
  // "already exists", but a dangling link passes that check, which follows links, and fails only
  // at the exclusive creation, with EEXIST. A compile error is reported before an existing target
  // is noticed. A source of line breaks alone passes lint yet cannot be built, a source with only
  // a comment builds to an empty file, and a source of no bytes fails in both commands.
  return {
      error("NoArguments", {}, {}, "Unrecognized arguments."),
      error("OnlyOutBuildsNothing", {"--out", "notes.html"}, notes, "Unrecognized arguments."),
      error("LoneDashParsesToNothing", {"-"}, {}, "Unrecognized arguments."),
      error("UnknownArgument", {"--help", "--bogus"}, {},
            "CLI error: Unrecognized argument: \"bogus\""),
      error("MissingData", {"--lint"}, {}, "CLI error: Unexpected end of token stream."),
      error("InvalidUtf8Data", {"--lint", "caf\xE9.zv"}, {},
            "CLI error: Argument 2 is not valid UTF-8."),
      error("InvalidUtf8Argument", {"--build", "notes.txt", "--out", "caf\xE9.html"}, notes,
            "CLI error: Argument 4 is not valid UTF-8."),
      ok("Version", {"--version"}, {}, version),
      ok("VersionBeatsHelpInOneDash", {"-hv"}, {}, version),
      ok("VersionBeatsHelp", {"-h", "-v"}, {}, version),
      ok("VersionIgnoresOut", {"version", "-o", "x"}, {}, version),
      ok("Help", {"help"}, {}, help_text),
      ok("LintPasses", {"--lint", "./notes.txt"}, notes,
         "The file \"./notes.txt\" passed all checks."),
      ok("LintFailsQuietly", {"lint", "bad.zv"}, {{"bad.zv", file(bad_source)}},
         "The file \"bad.zv\" did not pass all checks."),
      ok("LintIgnoresOut", {"--out", "x.html", "-l", "notes.txt"}, notes,
         "The file \"notes.txt\" passed all checks."),
      error("LintMissingFile", {"--lint", "missing.zv"}, {}, "I/O error: " + os_error(ENOENT)),
      error("LintEmptyFile", {"--lint", "empty.zv"}, {{"empty.zv", file("")}},
            "The supplied string cannot be empty."),
      error("LintNotUtf8", {"--lint", "latin1.zv"}, {{"latin1.zv", file("caf\xE9\n")}},
            "I/O error: stream did not contain valid UTF-8"),
      ok("BuildBesideTheSource", {"--build", "notes.txt"}, notes, "Compiled file \"notes.txt\"!",
         {{"notes.html", file(html, 0644)}}),
      ok("BuildIntoNamedFile", {"-b", "notes.txt", "-o", "page"}, notes,
         "Compiled file \"notes.txt\" into file \"page\"!", {{"page", file(html)}}),
      ok("BuildInSubdirectory", {"build", "docs//notes.txt"},
         {{"docs", directory()}, {"docs/notes.txt", file(source)}},
         "Compiled file \"docs//notes.txt\"!", {{"docs/notes.html", file(html)}}),
      ok("BuildBeatsLintInEitherOrder", {"lint", "other.zv", "build", "notes.txt"}, notes,
         "Compiled file \"notes.txt\"!", {{"notes.html", file(html)}}),
      ok("FirstOccurrenceWins", {"--build", "notes.txt", "--build", "missing.zv"}, notes,
         "Compiled file \"notes.txt\"!", {{"notes.html", file(html)}}),
      ok("BuildOnlyCommentWritesAnEmptyFile", {"--build", "note.zv"},
         {{"note.zv", file("# nothing to show\n")}}, "Compiled file \"note.zv\"!",
         {{"note.html", file("")}}),
      error("BuildRefusesExistingTarget", {"--build", "notes.txt"},
            {{"notes.txt", file(source)}, {"notes.html", file("keep")}},
            "The path \"notes.html\" already exists."),
      error("BuildRefusesItsOwnSource", {"--build", "notes.txt", "--out", "notes.txt"}, notes,
            "The path \"notes.txt\" already exists."),
      error("BuildSourceNamedHtml", {"--build", "page.html"}, {{"page.html", file(source)}},
            "The path \"page.html\" already exists."),
      error("BuildRefusesDirectory", {"--build", "notes.txt", "--out", "site"},
            {{"notes.txt", file(source)}, {"site", directory()}},
            "The path \"site\" already exists."),
      error("BuildOntoDanglingSymlink", {"--build", "notes.txt"},
            {{"notes.txt", file(source)}, {"notes.html", link("pointed.html")}},
            "I/O error: " + os_error(EEXIST)),
      error("BuildIntoMissingDirectory", {"--build", "notes.txt", "--out", "nowhere/notes.html"},
            notes, "I/O error: " + os_error(ENOENT)),
      error("CompileErrorComesBeforeTheExistingTarget", {"--build", "bad.zv"},
            {{"bad.zv", file(bad_source)}, {"bad.html", file("keep me")}},
            "Expected an inline element."),
      error("BuildEmptySource", {"--build", "empty.zv"}, {{"empty.zv", file("")}},
            "The supplied string cannot be empty."),
      error("BuildOnlyLineBreaks", {"--build", "blank.zv"}, {{"blank.zv", file("\n\n")}},
            "Statement vector cannot be empty."),
      ok("LintOnlyLineBreaksPasses", {"--lint", "blank.zv"}, {{"blank.zv", file("\n\n")}},
         "The file \"blank.zv\" passed all checks."),
      error("BuildInvalidUtf8Source", {"--build", "latin1.zv"}, {{"latin1.zv", file("caf\xE9\n")}},
            "I/O error: stream did not contain valid UTF-8"),
      error("BuildMissingSource", {"--build", "missing.zv"}, {}, "I/O error: " + os_error(ENOENT)),
  };
}

}  // namespace

const std::vector<CommandCase>& command_cases() {
  // Built on the first call and kept until the program ends, so references to the cases stay valid
  // for the tests that hold them.
  static const std::vector<CommandCase> cases = make_cases();
  return cases;
}

}  // namespace zorvi::testing

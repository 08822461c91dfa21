// End-to-end runs of the zorvi binary: each case starts in an empty temporary directory, runs
// one or more command lines with a chosen umask, and checks both streams, the exit status and
// every entry the directory holds afterwards (bytes and permission bits of each file). The
// shared command-line cases (tests/cli/command_cases.cpp) run here too, besides the cases that
// only a separate process can show: umasks, several runs, a full standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "command_cases.hpp"
#include "scratch_directory.hpp"

namespace {

using zorvi::testing::CommandCase;
using zorvi::testing::directory;
using zorvi::testing::file;
using zorvi::testing::os_error;
using zorvi::testing::read_bytes;
using zorvi::testing::ScratchDirectory;
using zorvi::testing::Tree;

struct Invocation {
  std::vector<std::string> arguments;  // after the program path
  std::string out;                     // expected standard output
  std::string err;                     // expected standard error
  int status = 0;
  mode_t umask = 022;
  bool stdout_to_full = false;  // standard output is /dev/full
};

struct Case {
  const char* name;
  Tree before;
  std::vector<Invocation> runs;
  Tree created;  // entries the runs add to `before`
};

void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

struct Captured {
  std::string out;
  std::string err;
  int status = -1;
};

// fork and exec, so the child can get its own umask, directory and streams.
Captured run_zorvi(const Invocation& run, const std::string& work,
                   const ScratchDirectory& capture) {
  const std::string out_path = (capture.path() / "stdout").string();
  const std::string err_path = (capture.path() / "stderr").string();
  std::vector<std::string> texts = {ZORVI_BINARY};
  texts.insert(texts.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    ::umask(run.umask);
    const int out = run.stdout_to_full
                        ? ::open("/dev/full", O_WRONLY)
                        : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::chdir(work.c_str()) != 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0) {
      ::_exit(126);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Captured captured;
  int wait_status = 0;
  if (child > 0 && ::waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status)) {
    captured.status = WEXITSTATUS(wait_status);
  }
  captured.out = run.stdout_to_full ? "" : read_bytes(out_path);
  captured.err = read_bytes(err_path);
  return captured;
}

const std::string& source = zorvi::testing::notes_source;
const std::string& html = zorvi::testing::notes_html;

const std::string tour_html =
    "<h1> A tour of Zorvi</h1>"
    "<p>Every line that is not a heading, a list item or a comment is a paragraph.</p>"
    "<h2> Inline elements</h2>"
    "<p>Words can be <strong>bold</strong>, <i>italic</i> or <strong>bold with <i>italic</i> "
    "inside</strong>, and <code>code</code> keeps its text as it is.</p>"
    "<p>A link: <a alt=\"Zorvi guide\" href=\"https://example.org/zorvi\">the guide</a>. "
    "An image: <img alt=\"A small logo\" src=\"logo.png\"/></p>"
    "<h3> Lists</h3>"
    "<ul><li> one item per line</li><li> items hold <strong>inline</strong> <i>elements</i> "
    "too</li></ul>";

const Tree notes = {{"notes.txt", file(source)}};

std::string repeated(const std::string& text, std::size_t times) {
  std::string all;
  all.reserve(text.size() * times);
  for (std::size_t count = 0; count < times; ++count) all += text;
  return all;
}

// Documents of a few mebibytes with blank lines, which the command cuts at the first blank line
// some way on and builds on several threads. Half way through the second, after a stretch
// without one, a blank line stands inside bold text: the command cuts there, finds that the
// part before it does not end between statements, and builds the document again in one pass.
const std::size_t copies = 40000;
const std::string long_source = repeated(source + "\n", copies);
const std::string long_html = repeated(html, copies);
const std::size_t lines = 40000;
const std::string bold_across_blank_line = repeated("Some text.\n", lines) + "_~~ a\n\nb_\n\n";
const std::string bold_across_blank_line_html =
    repeated("<p>Some text.</p>", lines) + "<p><strong><li><li> a</li></li>b</strong></p>";

// The cases only a separate process can show; the shared ones are in command_cases.cpp.
std::vector<Case> cases() {
  const std::string refused_twice = "The path \"notes.html\" already exists.\n";
  return {
      {"BuildBesideSourceWithUmask077",
       notes,
       {{{"--build", "notes.txt"}, "Compiled file \"notes.txt\"!\n", "", 0, 077}},
       {{"notes.html", file(html, 0600)}}},
      {"BuildIntoNamedFileWithUmask0",
       {{"notes.txt", file(source)}, {"out", directory()}},
       {{{"-b", "notes.txt", "-o", "out/page.htm"},
         "Compiled file \"notes.txt\" into file \"out/page.htm\"!\n",
         "",
         0,
         0}},
       {{"out/page.htm", file(html, 0666)}}},
      {"BuildTwiceRefusesTheSecond",
       notes,
       {{{"--build", "notes.txt"}, "Compiled file \"notes.txt\"!\n", ""},
        {{"--build", "notes.txt"}, "", refused_twice, 0, 0}},
       {{"notes.html", file(html, 0644)}}},
      {"BuildIntoPathEndingInSlash",
       notes,
       {{{"--build", "notes.txt", "--out", "new/"}, "", "I/O error: " + os_error(EISDIR) + "\n"},
        {{"--build", "notes.txt", "--out", "notes.txt/"},
         "",
         "I/O error: " + os_error(EISDIR) + "\n"}},
       {}},
      {"StdoutIsFull",
       {},
       {{{"--version"}, "", "I/O error: " + os_error(ENOSPC) + "\n", 1, 022, true}},
       {}},
      {"StdoutIsFullAfterBuild",
       notes,
       {{{"--build", "notes.txt"}, "", "I/O error: " + os_error(ENOSPC) + "\n", 1, 022, true}},
       {{"notes.html", file(html)}}},
      {"LongDocument",
       {{"long.zv", file(long_source)}},
       {{{"--build", "long.zv"}, "Compiled file \"long.zv\"!\n", ""}},
       {{"long.html", file(long_html)}}},
      {"LongDocumentWithBoldAcrossABlankLine",
       {{"long.zv", file(long_source + bold_across_blank_line + long_source)}},
       {{{"--build", "long.zv"}, "Compiled file \"long.zv\"!\n", ""}},
       {{"long.html", file(long_html + bold_across_blank_line_html + long_html)}}},
      {"TourExample",
       {},
       {{{"--build", ZORVI_EXAMPLES "/tour.zv", "--out", "tour.html"},
         "Compiled file \"" ZORVI_EXAMPLES "/tour.zv\" into file \"tour.html\"!\n",
         ""}},
       {{"tour.html", file(tour_html)}}},
  };
}

// A shared case as one run with umask 022: its line goes to its stream with a line feed.
Case from_shared(const CommandCase& shared) {
  Invocation run{shared.arguments, shared.out.empty() ? "" : shared.out + "\n",
                 shared.err.empty() ? "" : shared.err + "\n"};
  return {shared.name, shared.before, {run}, shared.created};
}

std::vector<Case> all_cases() {
  std::vector<Case> all;
  for (const CommandCase& shared : zorvi::testing::command_cases()) {
    all.push_back(from_shared(shared));
  }
  for (Case& own : cases()) all.push_back(std::move(own));
  return all;
}

class EndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(EndToEnd, StreamsStatusAndFiles) {
  const Case& test = GetParam();
  ScratchDirectory work;
  ScratchDirectory capture;
  work.populate(test.before);
  for (std::size_t index = 0; index < test.runs.size(); ++index) {
    const Invocation& run = test.runs[index];
    SCOPED_TRACE("run " + std::to_string(index + 1));
    const Captured captured = run_zorvi(run, work.path().string(), capture);
    EXPECT_EQ(captured.out, run.out);
    EXPECT_EQ(captured.err, run.err);
    EXPECT_EQ(captured.status, run.status);
  }
  EXPECT_EQ(work.contents(), zorvi::testing::merged(test.before, test.created));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, EndToEnd, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

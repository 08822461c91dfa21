// The zorvi binary under hostile conditions, each run in a child process: too little memory, a
// file-size limit, a full non-blocking standard output and a source that never ends. Every case
// checks both streams, the exit status, that no signal ended the run, and every entry of the
// directory it ran in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.hpp"
#include "scratch_directory.hpp"

namespace {

using zorvi::patho::ChildSetup;
using zorvi::patho::Finished;
using zorvi::patho::Limit;
using zorvi::testing::file;
using zorvi::testing::link;
using zorvi::testing::ScratchDirectory;
using zorvi::testing::Tree;

constexpr rlim_t mebibyte = rlim_t{1} << 20;

struct Expected {
  std::string out;
  std::string err;
  int status = 0;
};

// How a generated document is made: without blank lines the command builds it in one pass; with
// them it is cut there and built on several threads; with an error at its end as well.
enum class Layout { Lines, Paragraphs, ParagraphsThenAnError };

// One block of a generated document and its HTML.
struct Block {
  std::string_view source;
  std::string_view html;
};

Block block_of(Layout layout) {
  if (layout == Layout::Lines) {
    return {"<3 A heading with _bold_ text\nA paragraph, *italic* and <code>.\n",
            "<h1> A heading with <strong>bold</strong> text</h1>"
            "<p>A paragraph, <i>italic</i> and <code>code</code>.</p>"};
  }
  return {"<3 A heading with _bold_ text\n\nA paragraph, *italic* <code>.\n\n",
          "<h1> A heading with <strong>bold</strong> text</h1>"
          "<p>A paragraph, <i>italic</i> <code>code</code>.</p>"};
}

// The whole blocks that make at least `bytes` bytes.
std::size_t blocks_for(std::size_t bytes, const Block& block) {
  return (bytes + block.source.size() - 1) / block.source.size();
}

// A document of at least `bytes` bytes whose HTML, but for the error, is larger than the
// document itself.
std::string document_of(std::size_t bytes, Layout layout) {
  const Block block = block_of(layout);
  std::string text;
  for (std::size_t count = blocks_for(bytes, block); count > 0; --count) text += block.source;
  if (layout == Layout::ParagraphsThenAnError) text += "]\n";
  return text;
}

// The HTML of document_of's document without error.
std::string html_of(std::size_t bytes, Layout layout) {
  const Block block = block_of(layout);
  std::string html;
  for (std::size_t count = blocks_for(bytes, block); count > 0; --count) html += block.html;
  return html;
}

Finished run_zorvi(const std::vector<std::string>& arguments, const ScratchDirectory& work,
                   ChildSetup setup = {}) {
  const ScratchDirectory capture;
  setup.capture_directory = capture.path().string();
  auto finished = zorvi::patho::run_program(ZORVI_BINARY, arguments, work.path().string(), setup);
  if (!finished) ADD_FAILURE() << finished.error();
  return finished ? finished.value() : Finished{};
}

void expect_outcome(const Finished& run, const Expected& expected) {
  EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
  EXPECT_EQ(run.out, expected.out);
  EXPECT_EQ(run.err, expected.err);
  EXPECT_EQ(run.exit_status, expected.status);
}

// A generated document in the directory a run starts in; it is made only when its case runs.
struct Document {
  std::string name;
  std::size_t bytes = 0;
  Layout layout = Layout::Lines;
};

// One run of the binary with the directory it starts in and the limits it runs under.
struct Case {
  const char* name;
  std::optional<Document> document;
  std::vector<std::string> arguments;
  std::vector<Limit> limits;
  Expected expected;
  Tree beside = {};   // other entries of the directory
  Tree created = {};  // entries the run adds
};

void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

void check(const Case& test) {
  Tree before = test.beside;
  if (test.document)
    before[test.document->name] = file(document_of(test.document->bytes, test.document->layout));
  const ScratchDirectory work;
  work.populate(before);
  ChildSetup setup;
  setup.limits = test.limits;
  expect_outcome(run_zorvi(test.arguments, work, setup), test.expected);
  // Nothing else was written, and no temporary file was left behind.
  EXPECT_EQ(work.contents(), zorvi::testing::merged(before, test.created));
}

const std::string out_of_memory = "I/O error: Cannot allocate memory (os error 12)\n";

// The address-space limits leave room for the program but not for the whole source, so the run
// runs out of memory however little the compiler needs beside the source.
std::vector<Case> out_of_memory_cases() {
  const Document large = {"doc.zv", 16 * mebibyte};
  const std::vector<Limit> tight = {{RLIMIT_AS, 12 * mebibyte}};
  return {
      {"BuildOfALargeDocument",
       large,
       {"--build", "doc.zv", "--out", "y.html"},
       tight,
       {"", out_of_memory}},
      {"BuildOfALargeDocumentBesideIt", large, {"--build", "doc.zv"}, tight, {"", out_of_memory}},
      {"LintOfALargeDocument", large, {"--lint", "doc.zv"}, tight, {"", out_of_memory}},
      // Room for the source and one pass, but not for the threads and buffers of a build on
      // several threads: the build goes the one-pass way and succeeds.
      {"BuildOnSeveralThreadsWithoutRoomForThem",
       Document{"doc.zv", 2 * mebibyte, Layout::Paragraphs},
       {"--build", "doc.zv"},
       tight,
       {"Compiled file \"doc.zv\"!\n", ""},
       {},
       {{"doc.html", file(html_of(2 * mebibyte, Layout::Paragraphs))}}},
      {"LintOfAnEndlessSource",
       std::nullopt,
       {"--lint", "/dev/zero"},
       {{RLIMIT_AS, 64 * mebibyte}},
       {"", out_of_memory}},
      {"BuildOfAnEndlessSource",
       std::nullopt,
       {"--build", "/dev/zero", "--out", "z.html"},
       {{RLIMIT_AS, 64 * mebibyte}},
       {"", out_of_memory}},
  };
}

class OutOfMemory : public ::testing::TestWithParam<Case> {};

TEST_P(OutOfMemory, GivesOneErrorLineAndLeavesNoFile) {
  if (ZORVI_SANITIZED) {
    GTEST_SKIP() << "the sanitizers reserve far more address space than any limit here allows";
  }
  check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Runs, OutOfMemory, ::testing::ValuesIn(out_of_memory_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file-size limit far below the HTML: the write fails part way, and neither the target nor the
// temporary file it was being written to may remain.
std::vector<Case> file_size_cases() {
  const Document big = {"big.zv", 256 * 1024};
  const Document paragraphs = {"big.zv", 2 * mebibyte, Layout::Paragraphs};
  const Document broken = {"big.zv", 2 * mebibyte, Layout::ParagraphsThenAnError};
  const std::vector<Limit> limit = {{RLIMIT_FSIZE, 64 * 1024}};
  const Expected too_large = {"", "I/O error: File too large (os error 27)\n"};
  return {
      {"BuildIntoNamedFile", big, {"--build", "big.zv", "--out", "f.html"}, limit, too_large},
      {"BuildBesideTheSource", big, {"--build", "big.zv"}, limit, too_large},
      {"BuildOnSeveralThreads", paragraphs, {"--build", "big.zv"}, limit, too_large},
      // The source's error comes before the write's failure, as it does in one pass.
      {"BuildOnSeveralThreadsOfABrokenSource",
       broken,
       {"--build", "big.zv"},
       limit,
       {"", "Expected an inline element.\n"}},
      // Exclusive creation refuses a dangling link before anything is written, so the write's
      // failure never hides that.
      {"BuildOntoADanglingLink",
       big,
       {"--build", "big.zv", "--out", "f.html"},
       limit,
       {"", "I/O error: File exists (os error 17)\n"},
       {{"f.html", link("nowhere.html")}}},
  };
}

class FileSizeLimit : public ::testing::TestWithParam<Case> {};

TEST_P(FileSizeLimit, FailsTheWriteAndLeavesNoFile) { check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Runs, FileSizeLimit, ::testing::ValuesIn(file_size_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A source that is not text fails at its first bad piece; the CTest time-out of this suite is
// what shows that the source was not read to its end first.
std::vector<Case> not_utf8_cases() {
  const Expected not_utf8 = {"", "I/O error: stream did not contain valid UTF-8\n"};
  return {
      {"LintOfRandomBytes", std::nullopt, {"--lint", "/dev/urandom"}, {}, not_utf8},
      {"BuildOfRandomBytes",
       std::nullopt,
       {"--build", "/dev/urandom", "--out", "r.html"},
       {},
       not_utf8},
  };
}

class NotUtf8 : public ::testing::TestWithParam<Case> {};

TEST_P(NotUtf8, FailsWithoutReadingToTheEnd) { check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Runs, NotUtf8, ::testing::ValuesIn(not_utf8_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Waits until the process sleeps (with its standard output full, that is the wait for room) or
// has ended.
void wait_until_blocked(pid_t pid) {
  const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
  for (;;) {
    std::ifstream in(stat_path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string line = text.str();
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size()) return;
    const char state = line[name_end + 2];
    if (state == 'S' || state == 'Z') return;
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

std::string read_exactly(int descriptor, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t length = 0;
  while (length < count) {
    const ssize_t got = ::read(descriptor, bytes.data() + length, count - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  bytes.resize(length);
  return bytes;
}

TEST(NonBlockingOutput, WaitsForRoomAndWritesTheWholeLine) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const int read_end = ends[0];
  const int write_end = ends[1];
  ASSERT_EQ(::fcntl(write_end, F_SETFL, O_NONBLOCK), 0);
  // Fill the pipe completely, so that the first write of the run cannot go through.
  std::size_t filled = 0;
  const std::string block(4096, 'f');
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    ssize_t written = 0;
    while ((written = ::write(write_end, block.data(), size)) > 0) {
      filled += static_cast<std::size_t>(written);
    }
    ASSERT_EQ(errno, EAGAIN);
  }

  const ScratchDirectory work;
  const ScratchDirectory capture;
  ChildSetup setup;
  setup.standard_output = write_end;
  setup.capture_directory = capture.path().string();
  auto started =
      zorvi::patho::start_program(ZORVI_BINARY, {"--version"}, work.path().string(), setup);
  ::close(write_end);
  ASSERT_TRUE(started) << started.error();

  wait_until_blocked(started.value().pid);
  EXPECT_EQ(read_exactly(read_end, filled), std::string(filled, 'f'));
  auto finished = zorvi::patho::finish_program(started.value());
  ASSERT_TRUE(finished) << finished.error();
  Finished run = finished.value();
  run.out = read_exactly(read_end, 4096);  // up to the end of the pipe: every writer is gone
  ::close(read_end);
  expect_outcome(run, {"Zorvi Compiler v.0.3.0\n", ""});
  EXPECT_EQ(work.contents(), Tree{});
}

// What must keep working: a source read through /dev/stdin, and a FIFO, whose open waits for a
// writer as it does for cat.
TEST(StreamSources, LintReadsStandardInput) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const std::string source = "<3 Title\nSome _bold_ text.\n";
  ASSERT_EQ(::write(ends[1], source.data(), source.size()), static_cast<ssize_t>(source.size()));
  ::close(ends[1]);
  const ScratchDirectory work;
  ChildSetup setup;
  setup.standard_input = ends[0];
  const Finished run = run_zorvi({"--lint", "/dev/stdin"}, work, setup);
  ::close(ends[0]);
  expect_outcome(run, {"The file \"/dev/stdin\" passed all checks.\n", ""});
  EXPECT_EQ(work.contents(), Tree{});
}

TEST(StreamSources, LintOfAFifoReadsWhatItsWriterSends) {
  const ScratchDirectory work;
  const ScratchDirectory capture;
  const std::string fifo = (work.path() / "in.zv").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ChildSetup setup;
  setup.capture_directory = capture.path().string();
  auto started =
      zorvi::patho::start_program(ZORVI_BINARY, {"--lint", "in.zv"}, work.path().string(), setup);
  ASSERT_TRUE(started) << started.error();

  // Opening for writing returns once the run has opened the FIFO for reading. The first piece
  // ends inside a two-byte character, and the run is reading before the second piece is sent.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::string first = "<3 caf\xC3";
  const std::string second = "\xA9\n";
  ASSERT_EQ(::write(writer, first.data(), first.size()), static_cast<ssize_t>(first.size()));
  wait_until_blocked(started.value().pid);
  ASSERT_EQ(::write(writer, second.data(), second.size()), static_cast<ssize_t>(second.size()));
  ::close(writer);

  auto finished = zorvi::patho::finish_program(started.value());
  ASSERT_TRUE(finished) << finished.error();
  expect_outcome(finished.value(), {"The file \"in.zv\" passed all checks.\n", ""});
}

}  // namespace

// File access through the system calls: whole reads, existence by following links, and an
// exclusive creation that refuses whatever already stands at the path.
#include "programs/zorvi/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "scratch_directory.hpp"

namespace zorvi::cli {
namespace {

using testing::directory;
using testing::file;
using testing::link;
using testing::ScratchDirectory;

class FilesTest : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return (scratch_.path() / name).string(); }

  ScratchDirectory scratch_;
};

TEST_F(FilesTest, ReadsTheExactBytesOfAFile) {
  const std::string bytes = std::string("<3 h\r\n\0x \xC3\xA9", 11) + std::string(70000, 'z');
  scratch_.populate({{"source.zv", file(bytes)}, {"empty.zv", file("")}});
  auto read = read_text_file(at("source.zv"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), bytes);
  auto empty = read_text_file(at("empty.zv"));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value(), "");
}

TEST_F(FilesTest, ReadsToTheEndWhenTheSystemReportsNoSize) {
  // Files under /proc report size 0 but have content; the read must not stop at the size.
  auto read = read_text_file("/proc/self/status");
  ASSERT_TRUE(read.ok());
  EXPECT_NE(read.value().find("Name:"), std::string::npos);
}

TEST_F(FilesTest, ReadFailuresCarryTheirCause) {
  scratch_.populate(
      {{"dir", directory()}, {"latin1.zv", file("caf\xE9")}, {"dangling", link("nowhere")}});
  struct Case {
    std::string path;
    IoFailure failure;
  };
  const Case cases[] = {
      {at("missing.zv"), IoFailure::os(ENOENT)},
      {at("dangling"), IoFailure::os(ENOENT)},
      {at("dir"), IoFailure::os(EISDIR)},
      {at("latin1.zv"), IoFailure::invalid_content()},
      {"", IoFailure::os(ENOENT)},
      {std::string("a\0b", 3), IoFailure::os(EINVAL)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    auto read = read_text_file(test.path);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure(), test.failure);
  }
}

// Files are read in pieces of 1 MiB, each checked as it arrives: a sequence across the boundary
// between two pieces is whole once both have been read, and wrong when the second piece says so.
TEST_F(FilesTest, SequencesAcrossTheBoundaryOfTwoReadPieces) {
  const std::size_t piece = std::size_t{1} << 20;
  struct Case {
    const char* label;
    std::string sequence;
    bool valid;
  };
  const Case cases[] = {
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"wrong continuation", "\xF0\x9F\x28\x80", false},
  };
  for (const Case& test : cases) {
    for (std::size_t before = 1; before < test.sequence.size(); ++before) {
      SCOPED_TRACE(std::string(test.label) + ", " + std::to_string(before) + " in the first piece");
      const std::string bytes = std::string(piece - before, 'a') + test.sequence + "z";
      scratch_.populate({{"source.zv", file(bytes)}});
      auto read = read_text_file(at("source.zv"));
      ASSERT_EQ(read.ok(), test.valid);
      if (test.valid) {
        EXPECT_EQ(read.value(), bytes);
      } else {
        EXPECT_EQ(read.failure(), IoFailure::invalid_content());
      }
    }
  }
}

TEST_F(FilesTest, ExistenceFollowsSymbolicLinks) {
  scratch_.populate({{"dir", directory()},
                     {"file", file("x")},
                     {"to-file", link("file")},
                     {"dangling", link("nowhere")}});
  EXPECT_TRUE(path_exists(at("dir")));
  EXPECT_TRUE(path_exists(at("file")));
  EXPECT_TRUE(path_exists(at("to-file")));
  EXPECT_FALSE(path_exists(at("dangling")));
  EXPECT_FALSE(path_exists(at("missing")));
  EXPECT_FALSE(path_exists(at("file/below-a-file")));
  EXPECT_FALSE(path_exists(""));
}

TEST_F(FilesTest, CreatesANewFileWithTheUmaskApplied) {
  const mode_t previous = ::umask(027);
  const auto written = write_new_file(at("out.html"), "<p>x</p>");
  ::umask(previous);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(scratch_.contents(), (testing::Tree{{"out.html", file("<p>x</p>", 0640)}}));
}

TEST_F(FilesTest, NeverReplacesWhatAlreadyStands) {
  const testing::Tree before = {
      {"dir", directory()}, {"old.html", file("old")}, {"dangling", link("pointed.html")}};
  scratch_.populate(before);
  for (const char* name : {"dir", "old.html", "dangling"}) {
    SCOPED_TRACE(name);
    const auto written = write_new_file(at(name), "new");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.failure(), IoFailure::os(EEXIST));
  }
  const auto missing_directory = write_new_file(at("no/such/dir.html"), "new");
  ASSERT_FALSE(missing_directory.ok());
  EXPECT_EQ(missing_directory.failure(), IoFailure::os(ENOENT));
  // Nothing changed, and nothing appeared where the dangling link points.
  EXPECT_EQ(scratch_.contents(), before);
}

// The build's unnamed file: unseen while it is written, published under the target only if
// nothing stands there, gone without a trace when it is dropped.
TEST_F(FilesTest, AnUnnamedFileAppearsOnlyWhenPublished) {
  const testing::Tree before = {
      {"dir", directory()}, {"old.html", file("old")}, {"dangling", link("pointed.html")}};
  scratch_.populate(before);
  {
    auto dropped = UnnamedFile::create(at("dropped.html"));
    if (!dropped) GTEST_SKIP() << "no unnamed files on this file system";
    ASSERT_TRUE(write_all(dropped->descriptor(), "lost").ok());
  }
  for (const char* name : {"dir", "old.html", "dangling"}) {
    SCOPED_TRACE(name);
    auto unnamed = UnnamedFile::create(at(name));
    ASSERT_TRUE(unnamed);
    ASSERT_TRUE(write_all(unnamed->descriptor(), "new").ok());
    const auto published = unnamed->publish(at(name));
    ASSERT_FALSE(published.ok());
    EXPECT_EQ(published.failure(), IoFailure::os(EEXIST));
  }
  EXPECT_EQ(scratch_.contents(), before);

  const mode_t previous = ::umask(027);
  auto unnamed = UnnamedFile::create(at("out.html"));
  ::umask(previous);
  ASSERT_TRUE(unnamed);
  ASSERT_TRUE(write_all(unnamed->descriptor(), "<p>x</p>").ok());
  EXPECT_EQ(scratch_.contents(), before);
  const auto published = unnamed->publish(at("out.html"));
  ASSERT_TRUE(published.ok());
  EXPECT_TRUE(published.value());
  EXPECT_EQ(scratch_.contents(), testing::merged(before, {{"out.html", file("<p>x</p>", 0640)}}));
  EXPECT_FALSE(UnnamedFile::create(at("no/such/dir.html")));
}

TEST_F(FilesTest, AFailedWriteLeavesNothingBehind) {
  // Past the file-size limit the write fails with EFBIG, once the signal is out of the way.
  const auto previous_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit previous_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
  const rlimit small{4096, previous_limit.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto written = write_new_file(at("out.html"), std::string(10000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &previous_limit);
  ::signal(SIGXFSZ, previous_handler);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.failure(), IoFailure::os(EFBIG));
  // Neither the target nor the temporary file it was written to remains.
  EXPECT_EQ(scratch_.contents(), testing::Tree{});
}

TEST_F(FilesTest, TemporaryNamesInUseAreLeftAlone) {
  // Files of another run that happen to have the names this process tries first.
  testing::Tree others;
  for (int number = 0; number < 64; ++number) {
    const std::string name =
        ".zorvi-" + std::to_string(::getpid()) + "-" + std::to_string(number) + ".tmp";
    others[name] = file("another run's");
  }
  scratch_.populate(others);
  const mode_t previous = ::umask(022);
  const auto written = write_new_file(at("out.html"), "<p>x</p>");
  ::umask(previous);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(scratch_.contents(), testing::merged(others, {{"out.html", file("<p>x</p>")}}));
}

TEST_F(FilesTest, WriteAllReportsTheSystemError) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const auto written = write_all(full, "line\n");
  ::close(full);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.failure(), IoFailure::os(ENOSPC));
}

// Files of a few MiB are mapped instead of read; their bytes and their check are the same.
TEST_F(FilesTest, MappedFilesGiveTheirBytesAndTheirVerdict) {
  const std::string large = std::string(3 << 20, 'm') + "\xC3\xA9 end";
  std::string broken = large;
  broken[1 << 20] = '\xFF';
  scratch_.populate({{"large.zv", file(large)}, {"broken.zv", file(broken)}});
  auto read = read_text_file(at("large.zv"));
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.value() == large);
  auto failed = read_text_file(at("broken.zv"));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.failure(), IoFailure::invalid_content());
}

TEST_F(FilesTest, LargeContentSurvivesTheRoundTrip) {
  const std::string bytes(1 << 20, 'q');
  ASSERT_TRUE(write_new_file(at("big"), bytes).ok());
  auto read = read_text_file(at("big"));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), bytes);
}

}  // namespace
}  // namespace zorvi::cli

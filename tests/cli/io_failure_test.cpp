// The wording of file-system failures: the C library's text and the number for system errors,
// fixed texts for the two conditions that have no number.
#include "programs/zorvi/io_failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "programs/zorvi/report.hpp"

namespace zorvi::cli {
namespace {

TEST(IoError, WordsEveryKindOfFailure) {
  EXPECT_EQ(io_error(IoFailure::os(ENOENT)), "I/O error: No such file or directory (os error 2)");
  EXPECT_EQ(io_error(IoFailure::os(EACCES)), "I/O error: Permission denied (os error 13)");
  EXPECT_EQ(io_error(IoFailure::os(EEXIST)), "I/O error: File exists (os error 17)");
  EXPECT_EQ(io_error(IoFailure::os(EISDIR)), "I/O error: Is a directory (os error 21)");
  EXPECT_EQ(io_error(IoFailure::os(ENOSPC)), "I/O error: No space left on device (os error 28)");
  EXPECT_EQ(io_error(IoFailure::invalid_content()),
            "I/O error: stream did not contain valid UTF-8");
  EXPECT_EQ(io_error(IoFailure::zero_write()), "I/O error: failed to write whole buffer");
}

TEST(IoError, TheOutOfMemoryLineIsTheWordingOfEnomem) {
  EXPECT_EQ(out_of_memory_line, io_error(IoFailure::os(ENOMEM)) + '\n');
}

TEST(IoError, TheLostSourceLineIsTheWordingOfEio) {
  EXPECT_EQ(lost_source_line, io_error(IoFailure::os(EIO)) + '\n');
}

}  // namespace
}  // namespace zorvi::cli

// The wording of file-system failures, shared by lint, build and the writing of the result line.
#include "programs/zorvi/io_failure.hpp"

#include <cstring>

namespace zorvi::cli {

std::string io_error(const IoFailure& failure) {
  std::string text = "I/O error: ";
  switch (failure.kind) {
    case IoFailureKind::Os:
      text += std::strerror(failure.error_number);
      text += " (os error ";
      text += std::to_string(failure.error_number);
      text += ')';
      break;
    case IoFailureKind::InvalidContent:
      text += "stream did not contain valid UTF-8";
      break;
    case IoFailureKind::ZeroWrite:
      text += "failed to write whole buffer";
      break;
  }
  return text;
}

}  // namespace zorvi::cli

// The driver's file-system failure: an operating-system error number or one of two fixed
// conditions, the result type that carries it, and the one wording all of them are shown in.
#pragma once

#include <cstdint>
#include <string>

#include "support/result.hpp"

namespace zorvi::cli {

enum class IoFailureKind : std::uint8_t {
  Os,              // the system call failed; error_number says why
  InvalidContent,  // the bytes read are not UTF-8
  ZeroWrite,       // a write accepted no bytes
};

struct IoFailure {
  IoFailureKind kind = IoFailureKind::Os;
  int error_number = 0;  // meaningful for Os only

  static IoFailure os(int error_number) { return {IoFailureKind::Os, error_number}; }
  static IoFailure invalid_content() { return {IoFailureKind::InvalidContent, 0}; }
  static IoFailure zero_write() { return {IoFailureKind::ZeroWrite, 0}; }

  friend bool operator==(const IoFailure&, const IoFailure&) = default;
};

// "I/O error: " and the failure's description, e.g. "No such file or directory (os error 2)".
std::string io_error(const IoFailure& failure);

// Either a product or an IoFailure; the file operations keep the failure itself rather than its
// text so that callers decide on the wording.
template <typename T>
using IoResult = support::Result<T, IoFailure>;

}  // namespace zorvi::cli

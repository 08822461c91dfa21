// The driver's file-system failure: an operating-system error number or one of two fixed
// conditions, the result type that carries it, and the one wording all of them are shown in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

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
class [[nodiscard]] IoResult {
 public:
  IoResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  IoResult(IoFailure failure) : state_(std::in_place_index<1>, failure) {}

  bool ok() const { return state_.index() == 0; }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const IoFailure& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, IoFailure> state_;
};

template <>
class [[nodiscard]] IoResult<void> {
 public:
  IoResult() = default;
  IoResult(IoFailure failure) : failure_(failure) {}

  bool ok() const { return !failure_.has_value(); }
  const IoFailure& failure() const { return *failure_; }

 private:
  std::optional<IoFailure> failure_;
};

}  // namespace zorvi::cli

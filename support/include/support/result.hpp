// Result<T>: either a product or one error message, the way every fallible operation reports.
// Nothing is thrown; the first error travels back to the caller unchanged.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace support {

// The one error message of a failed operation.
struct Error {
  std::string message;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error.message)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }

  const std::string& error() const& { return std::get<1>(state_); }
  std::string&& error() && { return std::get<1>(std::move(state_)); }

  // Hands the message on to a caller with a different product type.
  Error take_error() && { return Error{std::get<1>(std::move(state_))}; }

 private:
  std::variant<T, std::string> state_;
};

// An operation that gives nothing on success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.message)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  const std::string& error() const& { return *error_; }
  std::string&& error() && { return std::move(*error_); }
  Error take_error() && { return Error{std::move(*error_)}; }

 private:
  std::optional<std::string> error_;
};

}  // namespace support

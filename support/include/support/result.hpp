// Result<T, E>: either a product or one error, the way every fallible operation reports. The
// error is one message (Error) unless a caller needs a richer value. Nothing is thrown; the first
// error travels back to the caller unchanged.
#pragma once

#include <concepts>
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

template <typename T, typename E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }

  // The error value itself; requires !ok().
  const E& failure() const& { return std::get<1>(state_); }

  // The message of a plain Error.
  const std::string& error() const& requires std::same_as<E, Error> { return failure().message; }
  std::string&& error() && requires std::same_as<E, Error> {
    return std::move(std::get<1>(state_).message);
  }

  // Hands the error on to a caller with a different product type.
  E take_error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, E> state_;
};

// An operation that gives nothing on success.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  const E& failure() const& { return *error_; }

  const std::string& error() const& requires std::same_as<E, Error> { return error_->message; }
  std::string&& error() && requires std::same_as<E, Error> { return std::move(error_->message); }

  E take_error() && { return std::move(*error_); }

 private:
  std::optional<E> error_;
};

}  // namespace support

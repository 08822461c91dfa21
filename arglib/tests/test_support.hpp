// Shared pieces of the argument library tests: readable printing of the library's records and
// the registrations of a sample program used as the common example.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "arglib/arg_parser.hpp"

namespace arglib {

inline void PrintTo(const ParsedArgument& result, std::ostream* out) {
  *out << "{" << testing::PrintToString(result.name) << ", "
       << (result.data ? testing::PrintToString(*result.data) : std::string("no data")) << "}";
}

inline void PrintTo(const Argument& argument, std::ostream* out) {
  *out << "{" << testing::PrintToString(argument.name) << ", "
       << (argument.takes_data ? "takes data" : "no data") << ", "
       << testing::PrintToString(argument.description) << "}";
}

}  // namespace arglib

namespace arglib_test {

// The operation failed with exactly `message`.
template <typename T>
testing::AssertionResult fails_with(const support::Result<T>& result, const std::string& message) {
  if (result.ok()) {
    return testing::AssertionFailure() << "succeeded; expected " << testing::PrintToString(message);
  }
  if (result.error() != message) {
    return testing::AssertionFailure() << "failed with " << testing::PrintToString(result.error())
                                       << "; expected " << testing::PrintToString(message);
  }
  return testing::AssertionSuccess();
}

template <typename T>
testing::AssertionResult succeeds(const support::Result<T>& result) {
  if (result.ok()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "failed with " << testing::PrintToString(result.error());
}

// The operation gave exactly `value`.
template <typename T>
testing::AssertionResult gives(const support::Result<T>& result, const T& value) {
  if (!result.ok()) return succeeds(result);
  if (!(result.value() == value)) {
    return testing::AssertionFailure() << "gave " << testing::PrintToString(result.value())
                                       << "; expected " << testing::PrintToString(value);
  }
  return testing::AssertionSuccess();
}

// Table rows give either a value or, when `error` is non-empty, the one expected message.
template <typename T>
testing::AssertionResult gives_or_fails(const support::Result<T>& result, const T& value,
                                        const std::string& error) {
  return error.empty() ? gives(result, value) : fails_with(result, error);
}

// A sample program's registrations: lint, build and out take data; help and version do not.
inline const std::vector<arglib::Argument>& sample_program() {
  static const std::vector<arglib::Argument> registrations = {
      {"lint", true, "checks a source file"},
      {"build", true, "compiles a source file"},
      {"out", true, "the name of the output file"},
      {"help", false, "displays usage information"},
      {"version", false, "displays version information"},
  };
  return registrations;
}

inline arglib::ArgParser make_parser(const std::vector<arglib::Argument>& registrations) {
  arglib::ArgParser parser("Demo Tool", "1.2.3");
  for (const arglib::Argument& argument : registrations) {
    const auto added =
        parser.add_argument(argument.name, argument.takes_data, argument.description);
    EXPECT_TRUE(succeeds(added)) << argument.name;
  }
  return parser;
}

}  // namespace arglib_test

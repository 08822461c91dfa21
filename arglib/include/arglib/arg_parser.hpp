// ArgParser: the registry of a program's named arguments, the parse of its command line and the
// queries and help/version texts built on both.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"

namespace arglib {

using support::Result;

// One registered argument. The first character of `name` is also its one-letter form.
struct Argument {
  std::string name;
  bool takes_data = false;
  std::string description;

  friend bool operator==(const Argument&, const Argument&) = default;
};

// One argument found on the command line, always under its full registered name.
struct ParsedArgument {
  std::string name;
  std::optional<std::string> data;

  friend bool operator==(const ParsedArgument&, const ParsedArgument&) = default;
};

// Holds the registered arguments and the results of the last successful parse. It counts as
// parsed exactly when `parsed()` is non-empty. A failing operation leaves it unchanged.
class ArgParser {
 public:
  ArgParser(std::string name, std::string version);

  // Appends an argument; fails when the name is already registered.
  Result<void> add_argument(std::string_view name, bool takes_data, std::string_view description);

  // Lexes and matches the argument texts (without the program path) and records the results.
  Result<void> parse(const std::vector<std::string>& arguments);

  // Queries answer from the first parse result with exactly the given name.
  bool is_set(std::string_view name) const;
  Result<std::string> get_data(std::string_view name) const;
  Result<ParsedArgument> get_parsed(std::string_view name) const;

  // One line per registered argument, longest usage first, descriptions aligned.
  Result<std::string> help_text() const;
  // "{name} v.{version}".
  std::string version_text() const;

  const std::string& name() const;
  const std::string& version() const;
  const std::vector<Argument>& arguments() const;
  const std::vector<ParsedArgument>& parsed() const;

 private:
  std::string name_;
  std::string version_;
  std::vector<Argument> arguments_;
  std::vector<ParsedArgument> parsed_;
};

}  // namespace arglib

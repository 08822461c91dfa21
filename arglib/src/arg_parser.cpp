// ArgParser registry, parse and queries. Each operation checks everything before it changes a
// list, so a failure leaves the parser as it was.
#include "arglib/arg_parser.hpp"

#include <algorithm>
#include <utility>

#include "message.hpp"
#include "modules/lexer.hpp"
#include "modules/parser.hpp"

namespace arglib {

// Registration feeds parsing, and parsing feeds the queries: add_argument fills arguments_, parse
// matches lexed tokens against that list, and what it stores in parsed_ is what the queries
// search. Both is_set and get_data go through get_parsed, so the unparsed check and the
// first-match rule sit in one place. Registering after a parse is allowed, but stored results are
// not matched again.
ArgParser::ArgParser(std::string name, std::string version)
    : name_(std::move(name)), version_(std::move(version)) {}

Result<void> ArgParser::add_argument(std::string_view name, bool takes_data,
                                     std::string_view description) {
  // Only the full name has to be unique. Names sharing a first letter, such as alpha and atom, are
  // both accepted, and "-a" then fails in resolve_letter.
  if (is_registered(arguments_, name)) {
    return support::fail(quoted_message("The argument ", name, " has already been set."));
  }
  arguments_.push_back({std::string(name), takes_data, std::string(description)});
  return {};
}

Result<void> ArgParser::parse(const std::vector<std::string>& arguments) {
  if (!parsed_.empty()) return support::fail("Arguments already parsed.");
  Result<std::vector<ParsedArgument>> results =
      match_arguments(arguments_, lex_arguments(arguments));
  // Results matched before the failing token live in a vector local to match_arguments, so they
  // vanish with the error.
  if (!results) return std::move(results).take_error();
  // An empty result leaves the parser unparsed, so a later parse is still allowed.
  parsed_ = std::move(results).value();
  return {};
}

bool ArgParser::is_set(std::string_view name) const { return get_parsed(name).ok(); }

Result<std::string> ArgParser::get_data(std::string_view name) const {
  Result<ParsedArgument> found = get_parsed(name);
  if (!found) return std::move(found).take_error();
  // A flag is found but holds nullopt, so it fails here although is_set gives true; empty data is
  // still a value and passes.
  if (!found.value().data) return support::fail("Data could not be retrieved.");
  return *std::move(found).value().data;
}

Result<ParsedArgument> ArgParser::get_parsed(std::string_view name) const {
  if (parsed_.empty()) return support::fail("Arguments not parsed yet.");
  const auto found =
      std::find_if(parsed_.begin(), parsed_.end(),
                   [&](const ParsedArgument& result) { return result.name == name; });
  if (found == parsed_.end()) {
    return support::fail(quoted_message("The argument ", name, " was not parsed."));
  }
  return *found;
}

const std::string& ArgParser::name() const { return name_; }
const std::string& ArgParser::version() const { return version_; }
const std::vector<Argument>& ArgParser::arguments() const { return arguments_; }
const std::vector<ParsedArgument>& ArgParser::parsed() const { return parsed_; }

}  // namespace arglib

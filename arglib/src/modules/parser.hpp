// Matches argument tokens against the registered arguments: name lookups, letter resolution and
// the left-to-right walk that turns tokens into parse results.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arglib/arg_parser.hpp"
#include "modules/lexer.hpp"

namespace arglib {

// Whether some registered argument has exactly this name.
bool is_registered(const std::vector<Argument>& arguments, std::string_view name);

// Whether the registered argument with exactly this name takes data.
bool argument_takes_data(const std::vector<Argument>& arguments, std::string_view name);

// The name of the only registered argument whose first character is `letter`; fails when there
// is none or more than one.
Result<std::string> resolve_letter(const std::vector<Argument>& arguments, std::string_view letter);

// Walks the tokens once; gives the results in token order or the first failure.
Result<std::vector<ParsedArgument>> match_arguments(const std::vector<Argument>& arguments,
                                                    const std::vector<ArgToken>& tokens);

}  // namespace arglib

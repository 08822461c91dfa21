// Token matcher. Long names and plain words match alike; a letter stands for the one argument
// whose name begins with it. An argument that takes data consumes the next token, which must be
// a plain word that is not itself a registered name.
#include "modules/parser.hpp"

#include <algorithm>
#include <cstddef>

#include "message.hpp"
#include "utf8.hpp"

namespace arglib {

namespace {

const Argument* find_argument(const std::vector<Argument>& arguments, std::string_view name) {
  const auto found = std::find_if(arguments.begin(), arguments.end(),
                                  [&](const Argument& argument) { return argument.name == name; });
  return found == arguments.end() ? nullptr : &*found;
}

// Matches the argument `name`, which the user wrote as `written` (a letter or the name itself),
// at `position`, appends its result and gives the number of tokens consumed.
Result<std::size_t> match_at(const std::vector<Argument>& arguments,
                             const std::vector<ArgToken>& tokens, std::size_t position,
                             const std::string& name, std::string_view written,
                             std::vector<ParsedArgument>& results) {
  if (argument_takes_data(arguments, name)) {
    if (position + 1 == tokens.size()) return support::fail("Unexpected end of token stream.");
    const ArgToken& next = tokens[position + 1];
    if (next.kind != ArgTokenKind::Data || is_registered(arguments, next.text)) {
      return support::fail(quoted_message("Expected data for argument ", written, "!"));
    }
    results.push_back({name, next.text});
    return std::size_t{2};
  }
  if (is_registered(arguments, name)) {
    results.push_back({name, std::nullopt});
    return std::size_t{1};
  }
  return support::fail(quoted_message("Unrecognized argument: ", written, ""));
}

}  // namespace

bool is_registered(const std::vector<Argument>& arguments, std::string_view name) {
  return find_argument(arguments, name) != nullptr;
}

bool argument_takes_data(const std::vector<Argument>& arguments, std::string_view name) {
  const Argument* argument = find_argument(arguments, name);
  return argument != nullptr && argument->takes_data;
}

Result<std::string> resolve_letter(const std::vector<Argument>& arguments,
                                   std::string_view letter) {
  const Argument* match = nullptr;
  std::size_t count = 0;
  for (const Argument& argument : arguments) {
    if (argument.name.empty() || utf8::first_character(argument.name) != letter) continue;
    match = &argument;
    ++count;
  }
  if (count != 1) {
    return support::fail(quoted_message("Could not find argument for letter ", letter, "!"));
  }
  return match->name;
}

Result<std::vector<ParsedArgument>> match_arguments(const std::vector<Argument>& arguments,
                                                    const std::vector<ArgToken>& tokens) {
  std::vector<ParsedArgument> results;
  std::size_t position = 0;
  while (position < tokens.size()) {
    const ArgToken& token = tokens[position];
    std::string name = token.text;
    if (token.kind == ArgTokenKind::Letter) {
      Result<std::string> resolved = resolve_letter(arguments, token.text);
      if (!resolved) return std::move(resolved).take_error();
      name = std::move(resolved).value();
    }
    Result<std::size_t> consumed = match_at(arguments, tokens, position, name, token.text, results);
    if (!consumed) return std::move(consumed).take_error();
    position += consumed.value();
  }
  return results;
}

}  // namespace arglib

// Harness "args": the argument library on an arbitrary list of argument texts, split from the
// input at NUL bytes. The texts are parsed twice: once against the program's five arguments,
// once against registrations decoded from the input itself. Properties:
//  - add_argument refuses exactly the names already registered and then changes nothing;
//  - a failing parse leaves arguments() and parsed() unchanged;
//  - a successful parse records only registered names, with data exactly for arguments that
//    take it, and is_set and get_data answer from the first occurrence of each name;
//  - after a successful parse with results a second parse fails with "Arguments already
//    parsed." and changes nothing; after one without results the parser stays unparsed;
//  - help_text fails only for no registration or an empty name, and otherwise has exactly one
//    line per registered argument and no empty line; parsing does not change it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arglib/arg_parser.hpp"
#include "harness.hpp"
#include "programs/zorvi/program_arguments.hpp"

namespace zorvi::fuzz {

namespace {

using support::fail;
using support::Result;

using Registration = arglib::Argument;

// The parser's observable state: its registry and its results.
struct Snapshot {
  std::vector<arglib::Argument> arguments;
  std::vector<arglib::ParsedArgument> parsed;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot(const arglib::ArgParser& parser) { return {parser.arguments(), parser.parsed()}; }

std::vector<std::string> split_at_nul(std::string_view input) {
  std::vector<std::string> texts;
  if (input.empty()) return texts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = input.find('\0', start);
    texts.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return texts;
}

// Registrations taken from the input: the first text's first byte gives their number (0 to 7),
// its second byte their takes-data flags, and the next texts their names. Line feeds in names
// become spaces, so that help lines stay countable. Returns the texts left for parsing.
std::vector<std::string> decode_registrations(std::vector<std::string> texts,
                                              std::vector<Registration>& registrations) {
  if (texts.empty()) return texts;
  const std::string& header = texts[0];
  const std::size_t count = header.empty() ? 0 : static_cast<unsigned char>(header[0]) % 8;
  const unsigned flags = header.size() > 1 ? static_cast<unsigned char>(header[1]) : 0;
  std::size_t next = 1;
  for (std::size_t i = 0; i < count && next < texts.size(); ++i, ++next) {
    std::string name = texts[next];
    for (char& c : name) {
      if (c == '\n') c = ' ';
    }
    registrations.push_back({name, ((flags >> i) & 1) != 0, "description " + std::to_string(i)});
  }
  return {texts.begin() + static_cast<std::ptrdiff_t>(next), texts.end()};
}

const Registration* find(const std::vector<Registration>& registry, std::string_view name) {
  for (const Registration& registration : registry) {
    if (registration.name == name) return &registration;
  }
  return nullptr;
}

Result<void> check_registration(arglib::ArgParser& parser, const Registration& registration,
                                std::vector<Registration>& registry) {
  const Snapshot before = snapshot(parser);
  const bool duplicate = find(registry, registration.name) != nullptr;
  auto added =
      parser.add_argument(registration.name, registration.takes_data, registration.description);
  if (duplicate) {
    const std::string want = "The argument \"" + registration.name + "\" has already been set.";
    if (added || added.error() != want)
      return fail("re-registering \"" + registration.name + "\" did not fail with \"" + want +
                  "\"");
    if (snapshot(parser) != before) return fail("a refused add_argument changed the parser");
    return {};
  }
  if (!added) return fail("add_argument(\"" + registration.name + "\") failed: " + added.error());
  registry.push_back(registration);
  return {};
}

Result<void> check_help(const Result<std::string>& help,
                        const std::vector<Registration>& registry) {
  std::string want_error;
  if (registry.empty()) want_error = "Could not get longest message.";
  for (const Registration& registration : registry) {
    if (registration.name.empty()) {
      want_error = "Could not get first letter.";
      break;
    }
  }
  if (!want_error.empty()) {
    if (help || help.error() != want_error)
      return fail("help_text did not fail with " + want_error);
    return {};
  }
  if (!help) return fail("help_text failed: " + help.error());
  std::size_t lines = 1;
  const std::string& text = help.value();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    ++lines;
    if (i == 0 || text[i - 1] == '\n' || i + 1 == text.size()) {
      return fail("help_text has an empty line: \"" + text + "\"");
    }
  }
  if (text.empty()) return fail("help_text is empty");
  if (lines != registry.size()) {
    return fail("help_text has " + std::to_string(lines) + " lines for " +
                std::to_string(registry.size()) + " arguments");
  }
  return {};
}

bool known_parse_error(std::string_view message) {
  auto quoted = [&](std::string_view prefix, std::string_view suffix) {
    return message.size() >= prefix.size() + suffix.size() && message.starts_with(prefix) &&
           message.ends_with(suffix);
  };
  return message == "Unexpected end of token stream." ||
         quoted("Unrecognized argument: \"", "\"") ||
         quoted("Could not find argument for letter \"", "\"!") ||
         quoted("Expected data for argument \"", "\"!");
}

// The queries after a successful parse: every result is a registered name with data exactly
// when it takes data, and is_set and get_data answer from each name's first occurrence.
Result<void> check_queries(const arglib::ArgParser& parser,
                           const std::vector<Registration>& registry) {
  const Snapshot state = snapshot(parser);
  for (const auto& [name, data] : state.parsed) {
    const Registration* registration = find(registry, name);
    if (registration == nullptr) return fail("parse recorded unregistered \"" + name + "\"");
    if (registration->takes_data != data.has_value()) {
      return fail("parse recorded \"" + name + "\" with data presence unlike its registration");
    }
  }
  for (const Registration& registration : registry) {
    const std::string& name = registration.name;
    const std::optional<std::string>* first = nullptr;
    for (const auto& [parsed_name, data] : state.parsed) {
      if (parsed_name == name) {
        first = &data;
        break;
      }
    }
    const auto data = parser.get_data(name);
    std::string want_error;
    if (state.parsed.empty()) {
      want_error = "Arguments not parsed yet.";
    } else if (first == nullptr) {
      want_error = "The argument \"" + name + "\" was not parsed.";
    } else if (!first->has_value()) {
      want_error = "Data could not be retrieved.";
    }
    if (parser.is_set(name) != (first != nullptr)) return fail("is_set(\"" + name + "\") is wrong");
    if (want_error.empty() ? (!data || data.value() != **first)
                           : (data || data.error() != want_error)) {
      return fail("get_data(\"" + name + "\") does not answer from the first occurrence");
    }
  }
  return {};
}

Result<void> check_parser(const std::vector<Registration>& registrations,
                          const std::vector<std::string>& texts) {
  arglib::ArgParser parser("Fuzzed Program", "1.2.3");
  std::vector<Registration> registry;
  for (const Registration& registration : registrations) {
    if (auto checked = check_registration(parser, registration, registry); !checked) return checked;
  }
  if (parser.arguments() != registry) return fail("arguments() differs from the registrations");
  const auto help_before = parser.help_text();
  if (auto checked = check_help(help_before, registry); !checked) return checked;

  const Snapshot before = snapshot(parser);
  const auto parsed = parser.parse(texts);
  if (!parsed) {
    if (!known_parse_error(parsed.error())) return fail("unknown parse message " + parsed.error());
    if (snapshot(parser) != before) return fail("a failing parse changed the parser");
  } else {
    if (auto checked = check_queries(parser, registry); !checked) return checked;
    const Snapshot after = snapshot(parser);
    const auto again = parser.parse(texts);
    if (after.parsed.empty()) {
      if (!again || !parser.parsed().empty()) {
        return fail("a parse without results did not leave the parser unparsed");
      }
    } else {
      if (again || again.error() != "Arguments already parsed.") {
        return fail("a second parse did not fail with \"Arguments already parsed.\"");
      }
      if (snapshot(parser) != after) return fail("a refused second parse changed the parser");
    }
  }

  const auto help_after = parser.help_text();
  if (help_after.ok() != help_before.ok() ||
      (help_after ? help_after.value() != help_before.value()
                  : help_after.error() != help_before.error())) {
    return fail("parsing changed help_text");
  }
  if (parser.version_text() != "Fuzzed Program v.1.2.3") return fail("wrong version_text");
  return {};
}

}  // namespace

Result<void> check_input(std::string_view input) {
  // Any bytes: the library promises not to fail or overread on texts that are not UTF-8.
  const std::vector<std::string> texts = split_at_nul(input);

  std::vector<Registration> program;
  for (const cli::ArgumentSpec& argument : cli::program_arguments) {
    program.push_back(
        {std::string(argument.name), argument.takes_data, std::string(argument.description)});
  }
  if (auto checked = check_parser(program, texts); !checked) return checked;

  std::vector<Registration> decoded;
  const std::vector<std::string> rest = decode_registrations(texts, decoded);
  return check_parser(decoded, rest);
}

}  // namespace zorvi::fuzz

// Help and version texts. Usage lines are ordered longest first and padded by characters so the
// descriptions line up; each line keeps the index of the argument it was built from, so it always
// shows that argument's own description.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arglib/arg_parser.hpp"
#include "utf8.hpp"

namespace arglib {

namespace {

struct UsageLine {
  std::string text;
  std::size_t length = 0;  // in characters
  std::size_t argument = 0;
};

// "-{letter} --{name} {name}", with " DATA" for an argument that takes data.
Result<UsageLine> usage_line(const Argument& argument, std::size_t index) {
  const std::string_view letter = utf8::first_character(argument.name);
  if (letter.empty()) return support::fail("Could not get first letter.");
  std::string text;
  text.append("-")
      .append(letter)
      .append(" --")
      .append(argument.name)
      .append(" ")
      .append(argument.name);
  if (argument.takes_data) text.append(" DATA");
  const std::size_t length = utf8::character_count(text);
  return UsageLine{std::move(text), length, index};
}

}  // namespace

Result<std::string> ArgParser::help_text() const {
  std::vector<UsageLine> lines;
  lines.reserve(arguments_.size());
  for (std::size_t index = 0; index < arguments_.size(); ++index) {
    Result<UsageLine> line = usage_line(arguments_[index], index);
    if (!line) return std::move(line).take_error();
    lines.push_back(std::move(line).value());
  }
  // Shortest first with registration order among equals, then reversed: longest first and,
  // among equals, the later registration first.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const UsageLine& a, const UsageLine& b) { return a.length < b.length; });
  std::reverse(lines.begin(), lines.end());
  if (lines.empty()) return support::fail("Could not get longest message.");

  const std::size_t width = lines.front().length;
  std::string text;
  for (const UsageLine& line : lines) {
    if (!text.empty()) text += '\n';
    text += line.text;
    // A later line is never longer in characters, but guard the subtraction all the same.
    if (line.length < width) text.append(width - line.length, ' ');
    text += "  ";
    text += arguments_[line.argument].description;
  }
  return text;
}

std::string ArgParser::version_text() const { return name_ + " v." + version_; }

}  // namespace arglib

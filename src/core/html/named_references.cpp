// Recognising named character references by a binary search of the generated, sorted table.
#include "html/named_references.hpp"

#include <algorithm>
#include <cstdint>

#include "html/named_reference_table.hpp"

namespace zorvi::core {
namespace {

namespace table = named_reference_table;

// Where each name starts in table::kNames, and where the last one ends.
using NameStarts = std::array<std::uint16_t, table::kCount + 1>;

constexpr NameStarts make_name_starts() {
  NameStarts starts{};
  std::size_t name = 0;
  for (std::size_t index = 0; index < table::kNames.size(); ++index) {
    if (table::kNames[index] == ';') starts[++name] = static_cast<std::uint16_t>(index + 1);
  }
  return starts;
}

constexpr NameStarts kNameStarts = make_name_starts();

constexpr std::string_view name(std::size_t index) {
  return table::kNames.substr(kNameStarts[index], kNameStarts[index + 1] - kNameStarts[index]);
}

constexpr bool names_are_sorted() {
  for (std::size_t index = 1; index < table::kCount; ++index) {
    if (!(name(index - 1) < name(index))) return false;
  }
  return true;
}

static_assert(table::kNames.size() < UINT16_MAX && kNameStarts.back() == table::kNames.size(),
              "one code point pair for each name");
static_assert(names_are_sorted(), "the binary search needs the names in byte order");

bool is_ascii_alphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::optional<NamedReference> named_reference_at(std::string_view text) {
  if (text.empty() || text.front() != '&') return std::nullopt;
  // Every name is letters and digits; the ';' after them must come within the longest name.
  const std::size_t limit = std::min(text.size(), table::kLongestName + 1);
  std::size_t end = 1;
  while (end < limit && is_ascii_alphanumeric(text[end])) ++end;
  if (end == 1 || end == limit || text[end] != ';') return std::nullopt;
  const std::string_view wanted = text.substr(1, end);
  std::size_t low = 0;
  std::size_t high = table::kCount;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (name(middle) < wanted) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == table::kCount || name(low) != wanted) return std::nullopt;
  const std::uint32_t code_points = table::kCodePoints[low];
  return NamedReference{end + 1,
                        {code_points & 0x1FFFFF, table::kSecondCodePoints[code_points >> 21]}};
}

}  // namespace zorvi::core

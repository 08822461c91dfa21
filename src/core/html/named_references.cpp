// Recognising named character references in the generated, sorted table: a binary search over
// groups of sixteen names, then a walk through one group. Only where each group starts is kept,
// which keeps the table small in the WebAssembly module.
#include "html/named_references.hpp"

#include <algorithm>
#include <cstdint>

#include "html/named_reference_table.hpp"

namespace zorvi::core {
namespace {

namespace table = named_reference_table;

constexpr std::size_t kGroupSize = 16;
constexpr std::size_t kGroups = (table::kCount + kGroupSize - 1) / kGroupSize;

// The name that starts at `offset` in table::kNames, with its ';'.
constexpr std::string_view name_at(std::size_t offset) {
  return table::kNames.substr(offset, table::kNames.find(';', offset) + 1 - offset);
}

struct Groups {
  std::array<std::uint16_t, kGroups> starts{};  // where the first name of each group starts
  std::size_t names = 0;                        // how many names kNames holds
  bool sorted = true;                           // whether each name sorts after the one before
};

constexpr Groups make_groups() {
  Groups groups;
  std::string_view previous;
  for (std::size_t offset = 0; offset < table::kNames.size();) {
    const std::string_view name = name_at(offset);
    if (groups.names % kGroupSize == 0 && groups.names / kGroupSize < kGroups) {
      groups.starts[groups.names / kGroupSize] = static_cast<std::uint16_t>(offset);
    }
    groups.sorted = groups.sorted && previous < name;
    previous = name;
    ++groups.names;
    offset += name.size();
  }
  return groups;
}

constexpr Groups kGroupsOfNames = make_groups();

static_assert(table::kNames.size() < UINT16_MAX && table::kNames.back() == ';');
static_assert(kGroupsOfNames.names == table::kCount, "one code point word for each name");
static_assert(kGroupsOfNames.sorted, "the binary search needs the names in byte order");

// The index of `wanted` (a name with its ';') in the table, or kCount when it is none of them.
std::size_t find_name(std::string_view wanted) {
  // The first group whose first name sorts after `wanted`: the name can only be in the one before.
  const auto& starts = kGroupsOfNames.starts;
  const auto after = std::upper_bound(
      starts.begin(), starts.end(), wanted,
      [](std::string_view name, std::uint16_t start) { return name < name_at(start); });
  if (after == starts.begin()) return table::kCount;
  const auto group = static_cast<std::size_t>(after - starts.begin()) - 1;
  std::size_t offset = starts[group];
  for (std::size_t index = group * kGroupSize;
       index < std::min(table::kCount, (group + 1) * kGroupSize); ++index) {
    const std::string_view name = name_at(offset);
    if (name == wanted) return index;
    if (wanted < name) break;
    offset += name.size();
  }
  return table::kCount;
}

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
  const std::size_t index = find_name(text.substr(1, end));
  if (index == table::kCount) return std::nullopt;
  const std::uint32_t code_points = table::kCodePoints[index];
  return NamedReference{end + 1,
                        {code_points & 0x1FFFFF, table::kSecondCodePoints[code_points >> 21]}};
}

}  // namespace zorvi::core

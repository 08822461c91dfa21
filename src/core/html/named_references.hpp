// HTML5 named character references ('&', a name of the standard's list, ';'): recognised where
// a text holds one, and decoded to the code points a browser puts in their place.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zorvi::core {

struct NamedReference {
  std::size_t length;                   // of the whole reference, '&' and ';' included
  std::array<char32_t, 2> code_points;  // the second is 0 for a name of one code point
};

// The named character reference that `text` starts with, or nothing when it starts with anything
// else: a lone '&', a name that is not in the list, or a name without its ';'.
std::optional<NamedReference> named_reference_at(std::string_view text);

}  // namespace zorvi::core

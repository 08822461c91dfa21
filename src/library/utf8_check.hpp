// Where a text stops being UTF-8, for the library's "stream did not contain valid UTF-8".
#pragma once

#include <cstddef>
#include <string_view>

namespace zorvi::library {

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (no
// overlong forms, surrogates, values above U+10FFFF or sequences cut short), or npos.
std::size_t first_invalid_utf8(std::string_view text);

}  // namespace zorvi::library

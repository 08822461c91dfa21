// Strict UTF-8 validation of raw bytes, used for source files and for process arguments.
#pragma once

#include <string_view>

namespace zorvi::cli {

// True when the bytes are well-formed UTF-8: no overlong forms, no encoded surrogates, nothing
// above U+10FFFF and no sequence cut short by the end of the bytes.
bool is_valid_utf8(std::string_view bytes);

}  // namespace zorvi::cli

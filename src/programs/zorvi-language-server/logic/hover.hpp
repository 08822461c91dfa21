// What hovering over a link or an image shows: its href or source and its alt text.
#pragma once

#include <optional>
#include <string>

#include "logic/document.hpp"

namespace zorvi::language_server {

struct HoverText {
  std::string markdown;
  TextRange range;  // the whole link or image
};

// The hover at a position, or nothing when no link or image is there.
std::optional<HoverText> hover(const Document& document, TextPosition position,
                               PositionEncoding encoding);

}  // namespace zorvi::language_server

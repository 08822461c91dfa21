// Semantic tokens for the markup, so that editors without a grammar still colour the text, in
// the LSP's relative encoding: five numbers per token (line delta, start delta, length, type,
// modifier bits), lines never crossed, tokens never overlapping.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "logic/document.hpp"

namespace zorvi::language_server {

// The legend, by index. Standard LSP token types, chosen so that common themes tell them apart.
enum class TokenType : std::uint32_t {
  heading_marker = 0,  // "keyword": each `<3`
  list_marker = 1,     // "operator": the `~` of a list item
  comment = 2,         // "comment": from `#` to the end of the line
  code = 3,            // "string": `<...>`
  link = 4,            // "function": `>(%[...][...][...])<`
  image = 5,           // "macro": `>($[...][...])<`
  bold = 6,            // "type": `_..._`
  italic = 7,          // "parameter": `*...*`
};
inline constexpr std::array<std::string_view, 8> token_type_names = {
    "keyword", "operator", "comment", "string", "function", "macro", "type", "parameter"};

// Modifier bits: every token inside a bold or italic span carries them, nested spans both.
inline constexpr std::uint32_t bold_modifier = 1u << 0;
inline constexpr std::uint32_t italic_modifier = 1u << 1;
inline constexpr std::array<std::string_view, 2> token_modifier_names = {"bold", "italic"};

// The tokens of the document, or only those that meet the range: the walk stops at its end.
std::vector<std::uint32_t> semantic_tokens(const Document& document, PositionEncoding encoding,
                                           std::optional<TextRange> range = std::nullopt);

}  // namespace zorvi::language_server

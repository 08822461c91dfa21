// Tag names of an HTML fragment and of the document tree it was emitted from. Comparing the two
// checks the emitted structure without restating the emitter's templates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "markup/document.hpp"

namespace zorvi::fuzz {

// The name of every tag in order, closing tags with their slash ("p", "strong", "/strong",
// "img"). An '<' without a later '>' gives "<unterminated".
std::vector<std::string> html_tags(std::string_view html);

// The tags the emitter must write for these statements, in tree order. Walks with an explicit
// stack, since the tree nests as deep as the input does.
std::vector<std::string> tree_tags(const std::vector<core::Statement>& statements);

}  // namespace zorvi::fuzz

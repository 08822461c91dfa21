// The language in one place: what the parser fails on and what it was reading then. The
// scanners, the parser, the validator, the walk and the diagnostics all take their facts from here.
#pragma once

#include <cstdint>

namespace zorvi::core {

// Why a parse failed, one value per cause. Diagnostics key their codes and hints on it, never
// on a message text.
enum class Failure : std::uint8_t {
  None,  // nothing failed
  // An element was asked for where the tokens had already run out (only the single-element
  // entry points over a token stream can ask there).
  NothingToRead,
  // One of % $ [ ] ( ) where an inline element must start: it starts none.
  StrayMarker,
  // A `#` comment inside a heading, a list item or bold or italic text.
  CommentInLine,
  // A `<3` heading marker inside a heading, a list item or bold or italic text.
  HeadingMarkerInLine,
  // A line break before the bold or italic text open around it is closed.
  LineBreakInBold,
  LineBreakInItalic,
  // A line break where an inline element must start outside any span (only the single-element
  // entry points over a token stream ask for one there).
  LineBreakOutsideSpan,
  // A `<` with no text after it, and code text with no `>` after it.
  CodeWithoutText,
  CodeUnclosed,
  // A `>` that the tokens after it do not make an image or link start, and a `>` that the text
  // ends after before showing which of the two it starts.
  AngleStartsNothing,
  TextEndsAfterAngle,
  // A piece of an image or link sequence is missing; the context's step says which.
  IncompleteImage,
  IncompleteLink,
  // A text token without its text (only hand-made token lists hold one).
  TokenWithoutText,
  // A list item was asked for where no `~` stands (only the single-element entry point).
  NotAListItem,
};

// What the parser was reading when it failed: the innermost open span or list item, or the
// code, image or link sequence under way. Written only when a parse fails, so a successful
// parse pays nothing for it beyond keeping each open span's first token.
enum class Construct : std::uint8_t { None, Bold, Italic, ListItem, Code, Image, Link, LinkedItem };
struct FailureContext {
  Construct construct = Construct::None;
  std::uint64_t opening = 0;  // where the construct's first marker begins, in bytes
  std::uint8_t step = 0;      // code, image, link: the index in its sequence of the token expected
  Failure cause = Failure::None;
};

}  // namespace zorvi::core

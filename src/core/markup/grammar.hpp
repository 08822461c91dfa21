// The language in one place: its tokens, the bytes that mark them, the fixed sequences of code,
// images and links, why a parse fails and every message the parser and the scanners give. The
// scanners, the parser, the validator, the walk and the diagnostics all take their facts from
// here, so a change to the language goes into this file. Internal to the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvi::core {

// The fifteen token kinds; the enumerator names are also their display names.
enum class TokenType : std::uint8_t {
  NewLine,
  Squiggly,
  BoldText,
  OpenAngle,
  LinkMarker,
  CloseAngle,
  ItalicText,
  OpenSquare,
  UserString,
  ImageMarker,
  UserComment,
  CloseSquare,
  OpenBracket,
  CloseBracket,
  HeadingMarker,
};

inline constexpr int token_type_count = 15;

inline constexpr std::array<std::string_view, token_type_count> kTokenTypeNames = {
    "NewLine",     "Squiggly",    "BoldText",    "OpenAngle",    "LinkMarker",
    "CloseAngle",  "ItalicText",  "OpenSquare",  "UserString",   "ImageMarker",
    "UserComment", "CloseSquare", "OpenBracket", "CloseBracket", "HeadingMarker",
};

constexpr std::string_view token_type_name(TokenType type) {
  return kTokenTypeNames[static_cast<std::size_t>(type)];
}

namespace grammar {

// The markers of one byte and the token each makes wherever a token starts. '~' is the one
// that stays ordinary text inside a run of text.
struct Marker {
  char byte;
  TokenType type;
};
inline constexpr std::array kOneByteMarkers = {
    Marker{'_', TokenType::BoldText},    Marker{'*', TokenType::ItalicText},
    Marker{'~', TokenType::Squiggly},    Marker{'>', TokenType::CloseAngle},
    Marker{'[', TokenType::OpenSquare},  Marker{']', TokenType::CloseSquare},
    Marker{'(', TokenType::OpenBracket}, Marker{')', TokenType::CloseBracket},
    Marker{'$', TokenType::ImageMarker}, Marker{'%', TokenType::LinkMarker},
};
inline constexpr char kSquiggly = '~';
// '<' is an OpenAngle, unless '3' follows: "<3" is a HeadingMarker.
inline constexpr char kOpenAngle = '<';
inline constexpr char kHeadingSecond = '3';
inline constexpr std::size_t kHeadingMarkerLength = 2;
// '#' starts a comment, which runs to the next line feed or the end; a carriage return does not
// end it.
inline constexpr char kComment = '#';
// A line break is a line feed, a carriage return, or a carriage return and line feed.
inline constexpr char kLineFeed = '\n';
inline constexpr char kCarriageReturn = '\r';

// The bytes that end a run of text: every marker but '~'.
inline constexpr std::string_view kNonText = "\n\r#$%()*<>[]_";

constexpr bool is_non_text(unsigned char byte) {
  for (const char non_text : kNonText) {
    if (static_cast<unsigned char>(non_text) == byte) return true;
  }
  return false;
}

// The token a one-byte marker makes; the enumerators past the last token mean none.
constexpr TokenType one_byte_marker(char byte) {
  for (const Marker& marker : kOneByteMarkers) {
    if (marker.byte == byte) return marker.type;
  }
  return static_cast<TokenType>(token_type_count);
}

constexpr bool lists_the_markers() {
  for (const Marker& marker : kOneByteMarkers) {
    const auto byte = static_cast<unsigned char>(marker.byte);
    if (is_non_text(byte) == (marker.byte == kSquiggly)) return false;
  }
  for (const char byte : kNonText) {
    const bool multi =
        byte == kOpenAngle || byte == kComment || byte == kLineFeed || byte == kCarriageReturn;
    if (multi == (one_byte_marker(byte) != static_cast<TokenType>(token_type_count))) return false;
  }
  return kNonText.size() + 1 == kOneByteMarkers.size() + 4;
}
static_assert(lists_the_markers(), "every byte that ends text is a marker, and only '~' is not");

// The fixed sequences, as the bytes themselves: 'T' stands for a text token (a UserString), every
// other character for the one-byte marker token it is ('<' for an OpenAngle).
// code := '<' text '>'
inline constexpr char kCodePattern[] = "<T>";
// image := '>' '(' '$' '[' alt ']' '[' source ']' ')' '<'
inline constexpr char kImagePattern[] = ">($[T][T])<";
// link := '>' '(' '%' '[' alt ']' '[' text ']' '[' href ']' ')' '<'
inline constexpr char kLinkPattern[] = ">(%[T][T][T])<";
inline constexpr char kTextField = 'T';

constexpr TokenType pattern_token(char character) {
  if (character == kTextField) return TokenType::UserString;
  if (character == kOpenAngle) return TokenType::OpenAngle;
  return one_byte_marker(character);
}

// The token kinds of a pattern, in order.
template <std::size_t N>
constexpr std::array<TokenType, N - 1> sequence_of(const char (&pattern)[N]) {
  std::array<TokenType, N - 1> tokens{};
  for (std::size_t step = 0; step + 1 < N; ++step) tokens[step] = pattern_token(pattern[step]);
  return tokens;
}

// How many bytes of markers come before a pattern's first text and after its last.
// (Plain loops: the sanitizers' builds cannot evaluate string_view's searches at compile time.)
template <std::size_t N>
constexpr std::size_t bytes_before_texts(const char (&pattern)[N]) {
  std::size_t at = 0;
  while (at + 1 < N && pattern[at] != kTextField) ++at;
  return at;
}
template <std::size_t N>
constexpr std::size_t bytes_after_texts(const char (&pattern)[N]) {
  std::size_t after = 0;
  while (after + 1 < N && pattern[N - 2 - after] != kTextField) ++after;
  return after;
}

inline constexpr auto kCodeSequence = sequence_of(kCodePattern);
inline constexpr auto kImageSequence = sequence_of(kImagePattern);
inline constexpr auto kLinkSequence = sequence_of(kLinkPattern);

// The messages, each spelled here only.
inline constexpr const char* kEmptySource = "The supplied string cannot be empty.";
inline constexpr const char* kEmptyTokenStream = "Token stream cannot be empty.";
inline constexpr const char* kNoStatement = "Statement vector cannot be empty.";
inline constexpr const char* kEndOfStream = "Unexpected end of token stream.";
inline constexpr const char* kNotInline = "Expected an inline element.";
inline constexpr const char* kNotLinked = "Expected a linked item.";
inline constexpr const char* kNoCode = "Expected code.";
inline constexpr const char* kNoAltText = "Expected \"alt\" text.";
inline constexpr const char* kNoLinkText = "Expected link text.";
inline constexpr const char* kNoUrl = "Expected a URL.";

// The message for each text of a sequence that a token without text stands for.
inline constexpr std::array kCodeTexts = {kNoCode};
inline constexpr std::array kImageTexts = {kNoAltText, kNoUrl};
inline constexpr std::array kLinkTexts = {kNoAltText, kNoLinkText, kNoUrl};

template <std::size_t N>
constexpr std::size_t text_count(const char (&pattern)[N]) {
  std::size_t count = 0;
  for (const char character : std::string_view(pattern, N - 1)) count += character == kTextField;
  return count;
}
static_assert(kCodeTexts.size() == text_count(kCodePattern));
static_assert(kImageTexts.size() == text_count(kImagePattern));
static_assert(kLinkTexts.size() == text_count(kLinkPattern));

// How writers know each text of an image or link: the placeholder of its written form
// (`[alt][source]`) and its name in a sentence ("its alt text").
struct Field {
  std::string_view placeholder;
  std::string_view name;
};
inline constexpr Field kAltField{"alt", "alt text"};
inline constexpr std::array kImageFields = {kAltField, Field{"source", "source"}};
inline constexpr std::array kLinkFields = {kAltField, Field{"text", "text"}, Field{"href", "href"}};
static_assert(kImageFields.size() == text_count(kImagePattern));
static_assert(kLinkFields.size() == text_count(kLinkPattern));

// An image and a link begin alike up to the marker that tells them apart, their third token;
// so a '>' needs three tokens before the parser knows which it starts.
inline constexpr std::size_t kLinkedItemKindStep = 2;
// The bytes of an image's or link's opening, ">($[" or ">(%[", up to its first text.
inline constexpr std::size_t kLinkedItemOpening = bytes_before_texts(kImagePattern);

constexpr bool linked_items_begin_alike() {
  for (std::size_t step = 0; step < kLinkedItemKindStep; ++step) {
    if (kImageSequence[step] != kLinkSequence[step]) return false;
  }
  return kImageSequence[kLinkedItemKindStep] != kLinkSequence[kLinkedItemKindStep] &&
         kImageSequence[0] == TokenType::CloseAngle &&
         bytes_before_texts(kLinkPattern) == kLinkedItemOpening &&
         bytes_after_texts(kLinkPattern) == bytes_after_texts(kImagePattern);
}
static_assert(linked_items_begin_alike(), "images and links differ first at their kind marker");
static_assert(kCodeSequence[0] == TokenType::OpenAngle, "code starts at an OpenAngle");

// "Expected a token of type \"{}\"!" with the type's name.
inline std::string expected_token_message(TokenType type) {
  return "Expected a token of type \"" + std::string(token_type_name(type)) + "\"!";
}

}  // namespace grammar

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

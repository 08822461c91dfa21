// The parser's grammar as a pushdown automaton: one table look-up a token, and a stack of the
// states to return to when an open span, list item, code, image or link is complete. Tokens come
// straight from the byte scanner's 64-byte masks, whose set bits are the markers and line
// breaks; a text run is whatever lies between two of them, one step however long it is.
#include "markup/validator.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "markup/byte_scan.hpp"
#include "markup/grammar.hpp"

namespace zorvi::core {
namespace {

using enum TokenType;

// What follows the first token of code, and the kind marker of an image or link.
template <std::size_t From, std::size_t N>
constexpr std::array<TokenType, N - From> tail(const std::array<TokenType, N>& sequence) {
  std::array<TokenType, N - From> rest{};
  for (std::size_t step = From; step < N; ++step) rest[step - From] = sequence[step];
  return rest;
}
constexpr auto kCodeRest = tail<1>(grammar::kCodeSequence);
constexpr auto kImageRest = tail<grammar::kLinkedItemKindStep + 1>(grammar::kImageSequence);
constexpr auto kLinkRest = tail<grammar::kLinkedItemKindStep + 1>(grammar::kLinkSequence);
// The states kLinked and kLinkedKind read the tokens between the '>' and the kind marker.
static_assert(grammar::kLinkedItemKindStep == 2);

// A state's entries, one for each token kind of markup/grammar.hpp.
struct Row {
  std::array<std::uint16_t, token_type_count> entries{};
  constexpr std::uint16_t& operator[](TokenType token) {
    return entries[static_cast<std::size_t>(token)];
  }
  constexpr std::uint16_t operator[](TokenType token) const {
    return entries[static_cast<std::size_t>(token)];
  }
  constexpr void fill(std::uint16_t entry) { entries.fill(entry); }
};

// What the parser is reading.
enum State : std::uint8_t {
  kStatementStart,  // also just after a list item, where a Squiggly goes on with the list
  kHeadingMarkers,  // after a heading's first marker, where more markers may follow
  kHeadingLine,
  kParagraphLine,
  // A span or list item is open; its closer comes before any element.
  kInBold,
  kInItalic,
  kInListItem,
  // Inside a fixed sequence: each state accepts only the next token of its code, image or link,
  // one state for each token after the first (after the kind marker for an image or link).
  kCode,
  kCodeLast = kCode + kCodeRest.size() - 1,
  kLinked,      // after '>', '(' must follow
  kLinkedKind,  // '$' for an image, '%' for a link
  kImage,
  kImageLast = kImage + kImageRest.size() - 1,
  kLink,
  kLinkLast = kLink + kLinkRest.size() - 1,
  kStateCount,
};

// An entry of the table is the next state in its high byte, and in its low byte nothing for a
// plain move or else an action. A push holds the state to return to once the element it opens
// is complete. '<' has the entry of an OpenAngle marked kAngle, since a '3' after it makes a
// HeadingMarker instead; '#' and '\r' are kLookFurther, their tokens reaching past them. A
// state's row starts at its number times 256, which is the entry that moves to it.
constexpr std::uint16_t kPush = 0x80;
constexpr std::uint16_t kPop = 0x40;
constexpr std::uint16_t kFail = 0x20;
constexpr std::uint16_t kAngle = 0x10;
constexpr std::uint16_t kLookFurther = 0x04;
constexpr std::uint16_t kResume = 0x07;  // the state a push returns to
// Elements are complete in the states up to kInListItem only.
static_assert(kInListItem <= kResume, "a state to return to must fit beside the actions");

constexpr std::uint16_t go(unsigned state) { return static_cast<std::uint16_t>(state << 8); }
constexpr std::uint16_t push(unsigned state, unsigned resume) {
  return static_cast<std::uint16_t>(go(state) | kPush | (resume & kResume));
}

using Grammar = std::array<Row, kStateCount>;

constexpr Grammar make_grammar() {
  Grammar table{};
  for (auto& row : table) row.fill(kFail);
  // The inline elements that may start in `state`, and `after`, the state once one is read.
  const auto elements = [&](unsigned state, unsigned after) {
    auto& row = table[state];
    row[UserString] = go(after);
    row[BoldText] = push(kInBold, after);
    row[ItalicText] = push(kInItalic, after);
    row[Squiggly] = push(kInListItem, after);
    row[OpenAngle] = push(kCode, after);
    row[CloseAngle] = push(kLinked, after);
  };
  // A statement: a heading, a list, a comment, or a paragraph from its first element.
  elements(kStatementStart, kParagraphLine);
  table[kStatementStart][Squiggly] = push(kInListItem, kStatementStart);
  table[kStatementStart][HeadingMarker] = go(kHeadingMarkers);
  table[kStatementStart][UserComment] = go(kStatementStart);
  table[kStatementStart][NewLine] = go(kStatementStart);

  elements(kHeadingMarkers, kHeadingLine);
  table[kHeadingMarkers][HeadingMarker] = go(kHeadingMarkers);
  table[kHeadingMarkers][NewLine] = go(kStatementStart);
  elements(kHeadingLine, kHeadingLine);
  table[kHeadingLine][NewLine] = go(kStatementStart);

  // A paragraph ends at a line break, or before a token that starts another statement.
  elements(kParagraphLine, kParagraphLine);
  table[kParagraphLine][NewLine] = go(kStatementStart);
  for (const TokenType token : {Squiggly, UserComment, HeadingMarker}) {
    table[kParagraphLine][token] = table[kStatementStart][token];
  }

  const auto container = [&](unsigned state, TokenType closer) {
    elements(state, state);
    table[state][closer] = kPop;
  };
  container(kInBold, BoldText);
  container(kInItalic, ItalicText);
  container(kInListItem, NewLine);

  const auto sequence = [&](unsigned first, const auto& tokens) {
    for (unsigned step = 0; step + 1 < tokens.size(); ++step) {
      table[first + step][tokens[step]] = go(first + step + 1);
    }
    table[first + tokens.size() - 1][tokens.back()] = kPop;
  };
  sequence(kCode, kCodeRest);
  table[kLinked][grammar::kImageSequence[1]] = go(kLinkedKind);
  table[kLinkedKind][grammar::kImageSequence[grammar::kLinkedItemKindStep]] = go(kImage);
  table[kLinkedKind][grammar::kLinkSequence[grammar::kLinkedItemKindStep]] = go(kLink);
  sequence(kImage, kImageRest);
  sequence(kLink, kLinkRest);
  return table;
}

constexpr Grammar kGrammar = make_grammar();

// The grammar by the byte a token starts with: text bytes, '~' and the markers of one byte
// each.
using ByteTable = std::array<std::uint16_t, kStateCount * 256>;

constexpr ByteTable make_byte_table() {
  ByteTable table{};
  for (unsigned state = 0; state < kStateCount; ++state) {
    const auto& row = kGrammar[state];
    const auto set = [&](char byte, std::uint16_t entry) {
      table[state * 256 + static_cast<unsigned char>(byte)] = entry;
    };
    for (unsigned byte = 0; byte < 256; ++byte) table[state * 256 + byte] = row[UserString];
    for (const grammar::Marker& marker : grammar::kOneByteMarkers) {
      set(marker.byte, row[marker.type]);
    }
    set(grammar::kLineFeed, row[NewLine]);
    set(grammar::kOpenAngle, row[OpenAngle] | kAngle);
    set(grammar::kComment, kLookFurther);
    set(grammar::kCarriageReturn, kLookFurther);
  }
  return table;
}

constexpr ByteTable kByteTable = make_byte_table();

constexpr std::array<std::uint16_t, kStateCount> make_heading_entries() {
  std::array<std::uint16_t, kStateCount> entries{};
  for (unsigned state = 0; state < kStateCount; ++state) {
    entries[state] = kGrammar[state][HeadingMarker];
  }
  return entries;
}

// The entry of a HeadingMarker in each state, for a '<' followed by '3'.
constexpr std::array<std::uint16_t, kStateCount> kHeadingEntries = make_heading_entries();

// What a step that fails gives instead of a row.
constexpr std::size_t kFailed = ~std::size_t{0};

// The states to return to, innermost last; as deep as the source nests. A stop pushes at most
// one, and so does the text before it unless it starts with more than one '~', so room for two
// a byte of a chunk is made before the chunk is read, and the loop over its stops needs no
// check. Squiggles after the first of a text, which may be long and span chunks, make their own
// room.
class ReturnStack {
 public:
  // The top after making room for `more` above `top`.
  std::uint8_t* reserve(std::uint8_t* top, std::size_t more) {
    const auto depth = static_cast<std::size_t>(top - storage_.data());
    if (storage_.size() - depth < more) storage_.resize(depth + more + storage_.size());
    return storage_.data() + depth;
  }
  std::uint8_t* bottom() { return storage_.data(); }

 private:
  std::vector<std::uint8_t> storage_ = std::vector<std::uint8_t>(64);
};

// The row after an entry that is a push, a pop or a failure (kFailed).
[[gnu::always_inline]] inline std::size_t act(std::size_t entry, std::uint8_t*& top) {
  if ((entry & kPush) != 0) {
    *top++ = static_cast<std::uint8_t>(entry & kResume);
    return entry & 0xFF00;
  }
  if (entry == kPop) return std::size_t{*--top} << 8;
  return kFailed;
}

struct AfterText {
  std::size_t row;  // or kFailed
  std::uint8_t* top;
};

// The bytes from `start` to `end`, none of which the masks stop at, when the first is '~': a
// Squiggly for each '~' at the start, since one begins a token there, and a text run for the
// rest. The rows' entries for '~' are pushes or failures, for the other text bytes moves.
[[gnu::noinline]] AfterText squiggles_then_text(std::size_t row, const unsigned char* start,
                                                const unsigned char* end, std::uint8_t* top,
                                                ReturnStack& stack) {
  top = stack.reserve(top, static_cast<std::size_t>(end - start));
  for (; start != end; ++start) {
    const std::size_t entry = kByteTable[row + *start];
    if ((entry & 0xFF) == 0) return {entry, top};
    row = act(entry, top);
    if (row == kFailed) break;
  }
  return {row, top};
}

// The row after the text from `start` to `end`, or kFailed. The commonest text that starts
// with '~' is a list item's: one '~' and a run.
[[gnu::always_inline]] inline std::size_t text(std::size_t row, const unsigned char* start,
                                               const unsigned char* end, std::uint8_t*& top,
                                               ReturnStack& stack) {
  std::size_t entry = kByteTable[row + *start];
  if ((entry & 0xFF) == 0) [[likely]]
    return entry;
  if ((entry & kPush) != 0 && (start + 1 == end || start[1] != '~')) {
    *top++ = static_cast<std::uint8_t>(entry & kResume);
    row = entry & 0xFF00;
    return ++start == end ? row : kByteTable[row + *start];
  }
  const AfterText after = squiggles_then_text(row, start, end, top, stack);
  top = after.top;
  return after.row;
}

// The last block, short of 64 bytes, is classified from a copy padded with text bytes, which
// add no stops.
[[gnu::noinline]] std::uint64_t classify_tail(NonTextMask classify, const unsigned char* bytes,
                                              std::size_t count) {
  unsigned char tail[64];
  std::memset(tail, 'a', sizeof tail);
  std::memcpy(tail, bytes, count);
  return classify(tail);
}

// The masks of up to kChunkBlocks blocks are made before any is read, so that the loop over
// their stops makes no call and keeps its state in registers.
constexpr std::size_t kChunkBlocks = 32;

// The entry of a carriage return or comment, whose token depends on the bytes after it, and
// where the next token begins.
struct Further {
  std::size_t entry;
  const unsigned char* next;
};

[[gnu::noinline]] Further look_further(std::size_t row, const unsigned char* at,
                                       const unsigned char* end) {
  const unsigned state = row >> 8;
  const unsigned char* next = at + 1;
  if (*at == grammar::kCarriageReturn) {
    if (next != end && *next == grammar::kLineFeed) ++next;
    return {kGrammar[state][NewLine], next};
  }
  // A comment runs to the next line feed or the end; a carriage return does not end it.
  const void* line_feed =
      std::memchr(next, grammar::kLineFeed, static_cast<std::size_t>(end - next));
  return {kGrammar[state][UserComment],
          line_feed ? static_cast<const unsigned char*>(line_feed) : end};
}

// The stops of a block from `next` on: those before it lie inside a token already read (a
// comment, or the line feed of a carriage return and line feed).
[[gnu::always_inline]] inline std::uint64_t stops_from(std::uint64_t mask,
                                                       const unsigned char* block,
                                                       const unsigned char* next) {
  if (next <= block) return mask;
  const auto skipped = static_cast<std::size_t>(next - block);
  return skipped >= 64 ? 0 : mask & (~std::uint64_t{0} << skipped);
}

bool parses(const unsigned char* bytes, std::size_t size) {
  const NonTextMask classify = best_non_text_mask();
  ReturnStack stack;
  std::uint8_t* top = stack.bottom();
  std::size_t row = go(kStatementStart);
  const unsigned char* const end = bytes + size;
  const unsigned char* next = bytes;  // where the next token begins
  std::array<std::uint64_t, kChunkBlocks> masks;
  for (const unsigned char* chunk = bytes; chunk < end; chunk += 64 * kChunkBlocks) {
    const auto left = static_cast<std::size_t>(end - chunk);
    const std::size_t whole = left / 64 < kChunkBlocks ? left / 64 : kChunkBlocks;
    top = stack.reserve(top, 2 * 64 * kChunkBlocks);
    for (std::size_t index = 0; index < whole; ++index) masks[index] = classify(chunk + 64 * index);
    std::size_t blocks = whole;
    if (whole < kChunkBlocks && left % 64 != 0) {
      masks[blocks++] = classify_tail(classify, chunk + 64 * whole, left % 64);
    }
    const unsigned char* block = chunk;
    for (const std::uint64_t* chunk_mask = masks.data(); chunk_mask != masks.data() + blocks;
         ++chunk_mask, block += 64) {
      std::uint64_t mask = stops_from(*chunk_mask, block, next);
      while (mask != 0) {
        const unsigned char* const at =
            block + static_cast<std::size_t>(static_cast<unsigned>(std::countr_zero(mask)));
        mask &= mask - 1;
        if (at != next) {
          row = text(row, next, at, top, stack);
          if (row == kFailed) [[unlikely]]
            return false;
        }
        std::size_t entry = kByteTable[row + *at];
        next = at + 1;
        if ((entry & 0xFF) != 0) {
          // Pushes and pops first, the commonest actions.
          if ((entry & (kPush | kAngle)) == kPush) {
            *top++ = static_cast<std::uint8_t>(entry & kResume);
            entry &= 0xFF00;
          } else if (entry == kPop) {
            entry = std::size_t{*--top} << 8;
          } else [[unlikely]] {
            if ((entry & kAngle) != 0) {
              entry ^= kAngle;
              if (next != end && *next == grammar::kHeadingSecond) {
                entry = kHeadingEntries[row >> 8];
                ++next;
              }
            } else if (entry == kLookFurther) {
              const Further further = look_further(row, at, end);
              entry = further.entry;
              next = further.next;
              mask = stops_from(mask, block, next);
            }
            if ((entry & 0xFF) != 0) {
              entry = act(entry, top);
              if (entry == kFailed) return false;
            }
          }
        }
        row = entry;
      }
    }
  }
  // The end of the source closes every open span and list item; only a code, image or link
  // left unfinished fails there. Text after the last stop changes nothing of that: where an
  // element may start it is a text or list items, and in a sequence it cannot finish it.
  return row < go(kCode);
}

}  // namespace

bool is_valid_document(std::string_view source) {
  // Every byte but a line break belongs to a token that only a statement can hold.
  if (source.find_first_not_of("\r\n") == std::string_view::npos) return false;
  return parses(reinterpret_cast<const unsigned char*>(source.data()), source.size());
}

}  // namespace zorvi::core

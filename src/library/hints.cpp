// The codes, hint texts and fixes of parse failures. Spans and code name the marker that opened
// them and where; image and link sequences say which part is missing; a reserved character that
// starts nothing is offered its character reference.
#include "library/hints.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "library/edits.hpp"
#include "markup/grammar.hpp"
#include "support/lines.hpp"

namespace zorvi::library {
namespace {

using core::ContainerKind;
using core::Failure;
using core::StatementKind;
using core::TokenType;
namespace grammar = core::grammar;

std::string at(const zorvi_position& position) {
  return std::to_string(position.line) + ":" + std::to_string(position.column);
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('`');
  out.append(text);
  out.push_back('`');
  return out;
}

std::string quoted(char marker) { return quoted(std::string_view(&marker, 1)); }

// "write `&lpar;` for a literal `(`", the way out for a reserved character meant literally.
std::string literal_advice(char marker) {
  return "write " + quoted(reference_of(marker)) + " for a literal " + quoted(marker);
}

// An image or a link as the hints speak of it; the pattern and the texts' names are the
// grammar's, so that every sentence below follows a change to the sequence.
struct LinkedItem {
  std::string_view pattern;
  std::span<const grammar::Field> fields;
  std::string_view noun;     // "image"
  std::string_view article;  // "an image"
  std::string_view code;
};

// The sentences below read a pattern as an opening up to its first `[`, then `[text]` fields
// one after another, then a closing without brackets.
constexpr bool reads_as_fields(std::string_view pattern) {
  std::size_t at = grammar::kLinkedItemOpening - 1;
  if (pattern.size() <= at || pattern[at] != '[') return false;
  for (std::size_t before = 0; before < at; ++before) {
    if (pattern[before] == '[' || pattern[before] == ']') return false;
  }
  while (at + 2 < pattern.size() && pattern[at] == '[') {
    if (pattern[at + 1] != grammar::kTextField || pattern[at + 2] != ']') return false;
    at += 3;
  }
  for (; at < pattern.size(); ++at) {
    const char character = pattern[at];
    if (character == '[' || character == ']' || character == grammar::kTextField) return false;
  }
  return true;
}
static_assert(reads_as_fields(grammar::kImagePattern) && reads_as_fields(grammar::kLinkPattern));

constexpr std::array<std::string_view, 3> kOrdinals = {"first", "second", "third"};
static_assert(kOrdinals.size() >= grammar::kImageFields.size() &&
              kOrdinals.size() >= grammar::kLinkFields.size());

constexpr LinkedItem kImage{grammar::kImagePattern, grammar::kImageFields, "image", "an image",
                            "incomplete-image"};
constexpr LinkedItem kLink{grammar::kLinkPattern, grammar::kLinkFields, "link", "a link",
                           "incomplete-link"};

// How many texts the pattern holds before the step.
std::size_t texts_before(const LinkedItem& item, std::size_t step) {
  return static_cast<std::size_t>(
      std::count(item.pattern.begin(), item.pattern.begin() + step, grammar::kTextField));
}

// The pattern written with the texts' placeholders: `>($[alt][source])<`.
std::string written(const LinkedItem& item, std::size_t begin, std::size_t end) {
  std::string out;
  std::size_t field = texts_before(item, begin);
  for (const char character : item.pattern.substr(begin, end - begin)) {
    if (character == grammar::kTextField) {
      out.append(item.fields[field++].placeholder);
    } else {
      out.push_back(character);
    }
  }
  return out;
}

// The index of the field that the step reads or closes, or, for a `[`, opens.
std::size_t field_at(const LinkedItem& item, std::size_t step) {
  const std::size_t before = texts_before(item, step);
  return item.pattern[step] == ']' ? before - 1 : before;
}

// "an image's alt text"
std::string possessive(const LinkedItem& item, std::size_t step) {
  return std::string(item.article) + "'s " + std::string(item.fields[field_at(item, step)].name);
}

// The closing that follows the last field: `)<`.
std::string_view closing(const LinkedItem& item) {
  return item.pattern.substr(item.pattern.rfind(grammar::kTextField) + 2);
}

// "an image `>($[alt][source])<` or a link `>(%[alt][text][href])<`"
const std::string& forms() {
  const auto form = [](const LinkedItem& item) {
    return std::string(item.article) + " " + quoted(written(item, 0, item.pattern.size()));
  };
  static const std::string worded = form(kImage) + " or " + form(kLink);
  return worded;
}

// "`($` or `(%`": what follows the `>` up to the marker of either kind.
const std::string& kind_markers() {
  const auto markers = [](const LinkedItem& item) {
    return quoted(item.pattern.substr(1, grammar::kLinkedItemKindStep));
  };
  static const std::string worded = markers(kImage) + " or " + markers(kLink);
  return worded;
}

// What the step of the sequence that failed needs; nothing for the steps up to the kind marker,
// which are seen before the sequence is read.
std::string word_step_hint(const LinkedItem& item, std::size_t step) {
  const std::string_view pattern = item.pattern;
  if (step <= grammar::kLinkedItemKindStep || step >= pattern.size()) return {};
  const std::string article(item.article);
  const std::size_t first = pattern.find(grammar::kTextField) - 1;
  const std::size_t last = pattern.size() - closing(item).size();
  if (step >= last) {
    return article + " ends with " + quoted(closing(item)) + " and this " + quoted(pattern[step]) +
           " is missing";
  }
  const std::string_view name = item.fields[field_at(item, step)].name;
  if (pattern[step] == grammar::kTextField) {
    return article + " needs its " + std::string(name) + " in the " +
           std::string(kOrdinals[field_at(item, step)]) + " `[]`";
  }
  const std::string needs = article + " needs " + quoted(written(item, first, last));
  if (step == first) {
    return needs + " after " + quoted(pattern.substr(0, first)) + " and this `[` is missing";
  }
  const char* place = pattern[step] == '[' ? " before the " : " after the ";
  return needs + " and the " + quoted(pattern[step]) + place + std::string(name) + " is missing";
}

// Each step's hint, worded once: a long document may ask for them many times over.
const std::string& step_hint(const LinkedItem& item, std::size_t step) {
  const auto word_all = [](const LinkedItem& of) {
    std::vector<std::string> hints;
    for (std::size_t at = 0; at < of.pattern.size(); ++at) hints.push_back(word_step_hint(of, at));
    return hints;
  };
  static const std::vector<std::string> image = word_all(kImage);
  static const std::vector<std::string> link = word_all(kLink);
  return (&item == &kImage ? image : link)[step];
}

Explanation stray(const FailureSite& site, std::size_t offset, std::string hint) {
  const char marker = site.source[offset];
  Explanation explanation{"stray-character", hint + "; " + literal_advice(marker), false, {}};
  explanation.fixes.push_back(reference_fix(site.source, offset, true));
  return explanation;
}

Explanation stray_in_text(const FailureSite& site) {
  const char marker = site.source[site.offset];
  return stray(site, site.offset, quoted(marker) + " cannot stand in text");
}

Explanation stray_angle(const FailureSite& site) {
  const std::size_t angle = site.context.opening;
  if (site.context.cause == Failure::TextEndsAfterAngle) {
    Explanation explanation =
        stray(site, angle,
              "the `>` at " + at(site.opening) +
                  " starts an image or a link, but the text ends before " + kind_markers());
    explanation.has_opening = true;
    return explanation;
  }
  return stray(site, angle, "a `>` starts " + forms() + " and cannot stand in text");
}

// A `#` comment or a `<3` inside a heading, a list item or a span. Moving it to a line of its
// own mends it only where that line break ends everything open.
Explanation misplaced(const FailureSite& site, const OpenQuery& open_at_failure) {
  const bool comment = site.context.cause == Failure::CommentInLine;
  Explanation explanation;
  explanation.code = comment ? "misplaced-comment" : "misplaced-heading";
  explanation.hint =
      comment ? "a `#` comment cannot stand inside a heading, a list item or bold or italic text; "
                "write `&num;` for a literal `#`, or start the comment on a line of its own"
              : "`<3` marks a heading and cannot stand inside a heading, a list item or bold or "
                "italic text; write `&lt;3` for a literal `<3`, or start the heading on a line "
                "of its own";
  explanation.fixes.push_back(reference_fix(site.source, site.offset, true));
  const OpenAtFailure open = open_at_failure();
  const bool heading_alone = open.statement == StatementKind::Heading && open.containers.empty();
  const bool item_alone = open.statement == StatementKind::List && open.containers.size() == 1;
  if (heading_alone || item_alone) {
    explanation.fixes.push_back(Fix{site.offset, site.offset, line_break_of(site.source),
                                    comment ? "start the comment on a line of its own"
                                            : "start the heading on a line of its own",
                                    false});
  }
  return explanation;
}

// The markers that close every span open at a line break, innermost first, up to the innermost
// list item, which the line break itself ends.
std::string span_closers(const OpenAtFailure& open) {
  std::string closers;
  for (auto kind = open.containers.rbegin(); kind != open.containers.rend(); ++kind) {
    if (*kind == ContainerKind::ListItem) break;
    closers.push_back(*kind == ContainerKind::Bold ? '_' : '*');
  }
  return closers;
}

// A bold or italic span still open at a line break: close every span open there, or take the
// opening marker literally. The marker inside a word or before a space is more likely literal;
// spans open around it are then the next thing to mend.
Explanation unclosed_span(const FailureSite& site, const OpenQuery& open_at_failure) {
  const bool bold = site.context.cause == Failure::LineBreakInBold;
  const char marker = bold ? '_' : '*';
  const std::size_t opening = site.context.opening;
  std::string closers = span_closers(open_at_failure());
  if (closers.empty()) closers.push_back(marker);
  const bool literal = likely_literal(site.source, opening);

  Explanation explanation;
  explanation.code = bold ? "unclosed-bold" : "unclosed-italic";
  explanation.hint = "the " + quoted(marker) + " at " + at(site.opening) +
                     (bold ? " starts bold text" : " starts italic text") +
                     " that is never closed; close it with " + quoted(marker) + ", or " +
                     literal_advice(marker);
  explanation.has_opening = true;
  const std::string what = closers.size() == 1 ? (bold ? "the bold text" : "the italic text")
                                               : "the open bold and italic text";
  const std::size_t close = insertion_point(site.source, site.offset, opening + 1);
  explanation.fixes.push_back(
      Fix{close, close, closers, "insert " + quoted(closers) + " to close " + what, !literal});
  explanation.fixes.push_back(reference_fix(site.source, opening, literal));
  return explanation;
}

// Whether `wanted` stands after `offset` on the same line.
bool later_on_line(std::string_view source, std::size_t offset, char wanted) {
  const std::size_t end = support::line_end(source, offset);
  return source.substr(offset + 1, end - offset - 1).find(wanted) != std::string_view::npos;
}

// The failing token is one reserved character (or starts with one: `#`, `<3`).
bool is_reserved_marker(const FailureSite& site) {
  return site.found && site.found != TokenType::NewLine && site.found != TokenType::UserString;
}

Explanation code_failure(const FailureSite& site, const OpenQuery& open_at_failure) {
  const std::size_t opening = site.context.opening;
  if (site.context.cause == Failure::CodeWithoutText) {
    if (site.found == TokenType::CloseAngle) {
      Explanation explanation{"empty-code",
                              "code needs its text between `<` and `>`; write `&lt;&gt;` for a "
                              "literal `<>`",
                              true,
                              {}};
      explanation.fixes.push_back(
          Fix{opening, site.offset + 1, "&lt;&gt;", "write `&lt;&gt;` for `<>`", true});
      return explanation;
    }
    Explanation explanation = stray(site, opening, "code needs its text between `<` and `>`");
    explanation.has_opening = true;
    return explanation;
  }
  // A reserved character inside code that closes later on the line is meant as code text.
  if (is_reserved_marker(site) && later_on_line(site.source, site.offset, '>')) {
    const char marker = site.source[site.offset];
    Explanation explanation = stray(site, site.offset, "code cannot hold " + quoted(marker));
    explanation.has_opening = true;
    return explanation;
  }
  const bool at_line_end = !site.found || site.found == TokenType::NewLine;
  const bool literal = !at_line_end || likely_literal(site.source, opening);
  Explanation explanation{"unclosed-code",
                          "the `<` at " + at(site.opening) +
                              " starts code that is never closed; close it with `>`, or " +
                              literal_advice('<'),
                          true,
                          {}};
  // At a line break the spans around the code must close as well.
  std::string closers = ">";
  if (site.found == TokenType::NewLine) closers += span_closers(open_at_failure());
  const std::size_t close = insertion_point(site.source, site.offset, opening + 2);
  explanation.fixes.push_back(Fix{close, close, closers,
                                  "insert " + quoted(closers) + " to close the code" +
                                      (closers.size() > 1 ? " and the open spans" : ""),
                                  !literal});
  explanation.fixes.push_back(reference_fix(site.source, opening, literal));
  return explanation;
}

// The markers that complete the sequence from `step` on, inserted where it failed; only where
// nothing but markers is missing and the place leaves no doubt.
std::optional<Fix> completion(const FailureSite& site, const LinkedItem& item, std::size_t step,
                              const OpenQuery& open_at_failure) {
  std::string_view tail = item.pattern.substr(step);
  if (tail.find(grammar::kTextField) != std::string_view::npos) return std::nullopt;
  const bool open_place =
      !site.found || site.found == TokenType::NewLine || site.found == TokenType::UserString;
  // One marker missing before the next one, which is there: `>($[a][b]<`.
  const bool one_missing = site.found && site.found != TokenType::HeadingMarker &&
                           tail.size() > 1 && site.source[site.offset] == tail[1];
  if (one_missing) tail = tail.substr(0, 1);
  if (!open_place && !one_missing) return std::nullopt;
  // A `<` right before a `3` would read as a heading marker.
  if (tail.back() == grammar::kOpenAngle && site.offset < site.source.size() &&
      site.source[site.offset] == grammar::kHeadingSecond) {
    return std::nullopt;
  }
  const std::string what(item.noun);
  std::string inserted(tail);
  std::string description = "insert " + quoted(tail) + " to complete the " + what;
  // At a line break the spans around the image or link must close as well.
  if (site.found == TokenType::NewLine) {
    const std::string closers = span_closers(open_at_failure());
    if (!closers.empty()) {
      inserted += closers;
      description =
          "insert " + quoted(inserted) + " to complete the " + what + " and close the open spans";
    }
  }
  return Fix{site.offset, site.offset, std::move(inserted), std::move(description), true};
}

Explanation sequence_failure(const FailureSite& site, const LinkedItem& item,
                             const OpenQuery& open_at_failure) {
  const std::string_view pattern = item.pattern;
  const std::size_t step = site.context.step;
  Explanation explanation{std::string(item.code), std::nullopt, true, {}};
  if (step <= grammar::kLinkedItemKindStep || step >= pattern.size()) return explanation;
  // A reserved character inside a field that closes later on the line is meant as field text.
  const bool at_text = pattern[step] == grammar::kTextField;
  const bool in_field = at_text || (pattern[step] == ']' && pattern[step - 1] == grammar::kTextField);
  const bool empty_field = at_text && site.found == TokenType::CloseSquare;
  if (in_field && !empty_field && is_reserved_marker(site) &&
      later_on_line(site.source, site.offset, ']')) {
    const char marker = site.source[site.offset];
    explanation = stray(site, site.offset, possessive(item, step) + " cannot hold " + quoted(marker));
    explanation.has_opening = true;
    return explanation;
  }
  // A `<3` right after the sequence's last but one marker is lexed as a heading marker, never as
  // the closing `<`.
  if (step == pattern.size() - 1 && site.found == TokenType::HeadingMarker) {
    const std::string heading{grammar::kOpenAngle, grammar::kHeadingSecond};
    explanation.hint = std::string(item.article) + " ends with " + quoted(closing(item)) +
                       ", and a " + quoted(heading) + " right after " +
                       quoted(pattern[step - 1]) + " reads as a heading marker";
    explanation.fixes.push_back(Fix{site.offset + 1, site.offset + 1, " ",
                                    "put a space between `<` and `3`", false});
    return explanation;
  }
  explanation.hint = step_hint(item, step);
  if (auto fix = completion(site, item, step, open_at_failure)) explanation.fixes.push_back(*fix);
  return explanation;
}

}  // namespace

bool ran_out_of_tokens(Failure cause) {
  return cause == Failure::TextEndsAfterAngle || cause == Failure::NothingToRead;
}

Explanation explain(const FailureSite& site, const OpenQuery& open_at_failure) {
  switch (site.context.cause) {
    case Failure::StrayMarker:
      return stray_in_text(site);
    case Failure::CommentInLine:
    case Failure::HeadingMarkerInLine:
      return misplaced(site, open_at_failure);
    case Failure::LineBreakInBold:
    case Failure::LineBreakInItalic:
      return unclosed_span(site, open_at_failure);
    case Failure::CodeWithoutText:
    case Failure::CodeUnclosed:
      return code_failure(site, open_at_failure);
    case Failure::AngleStartsNothing:
    case Failure::TextEndsAfterAngle:
      return stray_angle(site);
    case Failure::IncompleteImage:
      return sequence_failure(site, kImage, open_at_failure);
    case Failure::IncompleteLink:
      return sequence_failure(site, kLink, open_at_failure);
    // Only the parser's single-element entry points over hand-made token streams fail so; a
    // document parsed whole never does.
    case Failure::None:
    case Failure::NothingToRead:
    case Failure::LineBreakOutsideSpan:
    case Failure::TokenWithoutText:
    case Failure::NotAListItem:
      break;
  }
  return {"unexpected-failure", std::nullopt, false, {}};
}

}  // namespace zorvi::library

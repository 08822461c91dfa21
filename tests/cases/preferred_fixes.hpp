// Applying a document's preferred fixes, and whether doing so mends it: the fixed document
// compiles, or has fewer errors, or its first fixed error is gone from the place it was fixed
// at: the errors before it stay as they were, and the error in its place now lies at or after
// the end of the fix in the original document, never inside what the fix wrote. Mending the
// `<` of `<(` may leave an error at the `(`, which is the next thing to mend.
// Header-only over the C API, for tests and fuzzers alike.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorvi/zorvi.h"

namespace zorvi::testing {

struct Edit {
  std::size_t offset = 0;
  std::size_t end_offset = 0;
  std::string replacement;
};

// Where each error of the text is, in bytes, and the preferred fixes taken, in source order; a
// fix that overlaps one taken before it is left out. Not ok when memory runs out.
struct Checked {
  bool ok = false;
  std::vector<std::size_t> errors;
  std::vector<std::optional<std::size_t>> taken;  // for each error, its fix in `preferred`
  std::vector<Edit> preferred;
};

inline Checked check_for_fixes(std::string_view text) {
  Checked checked;
  std::unique_ptr<zorvi_diagnostics, void (*)(zorvi_diagnostics*)> list(
      zorvi_check(text.data(), text.size(), ZORVI_OPT_DEFAULT, 0), zorvi_diagnostics_free);
  if (!list) return checked;
  checked.ok = true;
  for (std::size_t i = 0; i < zorvi_diagnostics_count(list.get()); ++i) {
    const zorvi_diagnostic& d = *zorvi_diagnostics_at(list.get(), i);
    checked.errors.push_back(d.position.offset);
    checked.taken.emplace_back();
    for (std::size_t f = 0; f < d.fix_count; ++f) {
      const zorvi_fix& fix = d.fixes[f];
      const bool overlaps =
          !checked.preferred.empty() && fix.offset < checked.preferred.back().end_offset;
      if (fix.preferred && !overlaps) {
        checked.taken.back() = checked.preferred.size();
        checked.preferred.push_back(
            {fix.offset, fix.end_offset, std::string(fix.replacement, fix.replacement_length)});
      }
    }
  }
  return checked;
}

// The text with the edits made, from the last one backwards so that offsets stay valid.
inline std::string apply_edits(std::string_view text, const std::vector<Edit>& edits) {
  std::string fixed(text);
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    fixed.replace(edit->offset, edit->end_offset - edit->offset, edit->replacement);
  }
  return fixed;
}

// The original offset of an offset in the edited text; nothing for a place inside what an edit
// wrote.
inline std::optional<std::size_t> original_offset(const std::vector<Edit>& edits,
                                                  std::size_t offset) {
  std::ptrdiff_t shift = 0;
  for (const Edit& edit : edits) {
    const auto start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(edit.offset) + shift);
    if (offset < start) break;
    if (offset < start + edit.replacement.size()) return std::nullopt;
    shift += static_cast<std::ptrdiff_t>(edit.replacement.size()) -
             static_cast<std::ptrdiff_t>(edit.end_offset - edit.offset);
  }
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(offset) - shift);
}

// Empty when applying the preferred fixes of `text` mends it (or there are none); otherwise
// what went wrong, with the fixed text.
inline std::string fixes_mend(std::string_view text) {
  const Checked before = check_for_fixes(text);
  if (!before.ok) return "out of memory";
  if (before.preferred.empty()) return {};
  const std::string fixed = apply_edits(text, before.preferred);
  const Checked after = check_for_fixes(fixed);
  if (!after.ok) return "out of memory";
  const std::string failure =
      "the preferred fixes do not mend the text; fixed, it reads \"" + fixed + "\"";
  if (after.errors.size() < before.errors.size()) return {};
  for (std::size_t i = 0; i < before.errors.size(); ++i) {
    const std::optional<std::size_t> place = original_offset(before.preferred, after.errors[i]);
    if (!before.taken[i]) {
      if (place != before.errors[i]) return failure;  // an error without a fix moved
      continue;
    }
    const Edit& fix = before.preferred[*before.taken[i]];
    return place && *place >= fix.end_offset && (*place > fix.offset || fix.end_offset > fix.offset)
               ? std::string()
               : failure;
  }
  return failure;
}

}  // namespace zorvi::testing

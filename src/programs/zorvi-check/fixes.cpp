// The fix rounds of zorvi-check --fix.
#include "fixes.hpp"

#include <algorithm>

namespace check_cli {
namespace {

// Enough for every error of a line to be fixed after the ones it hid are found.
constexpr int max_rounds = 16;

bool is_insertion(const zorvi::Fix& fix) { return fix.offset == fix.end_offset; }

}  // namespace

std::size_t apply_preferred_fixes(std::string& source,
                                  const std::vector<zorvi::Diagnostic>& diagnostics) {
  std::vector<const zorvi::Fix*> chosen;
  for (const zorvi::Diagnostic& diagnostic : diagnostics) {
    for (const zorvi::Fix& fix : diagnostic.fixes) {
      if (fix.preferred && fix.offset <= fix.end_offset && fix.end_offset <= source.size()) {
        chosen.push_back(&fix);
        break;
      }
    }
  }
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const zorvi::Fix* a, const zorvi::Fix* b) { return a->offset < b->offset; });
  std::string fixed;
  fixed.reserve(source.size());
  std::size_t copied = 0;  // source bytes before this are in `fixed`
  std::size_t applied = 0;
  const zorvi::Fix* last = nullptr;
  for (const zorvi::Fix* fix : chosen) {
    // Overlapping ranges, or two insertions at one place (whose order would be a guess), each
    // assume the other undone.
    if (last && (fix->offset < copied ||
                 (is_insertion(*fix) && is_insertion(*last) && fix->offset == last->offset))) {
      continue;
    }
    fixed.append(source, copied, fix->offset - copied);
    fixed += fix->replacement;
    copied = fix->end_offset;
    last = fix;
    ++applied;
  }
  if (applied == 0) return 0;
  fixed.append(source, copied, std::string::npos);
  source = std::move(fixed);
  return applied;
}

std::size_t fix_until_settled(std::string& source) {
  std::size_t applied = 0;
  for (int round = 0; round < max_rounds; ++round) {
    const std::vector<zorvi::Diagnostic> diagnostics = zorvi::check(source, 0);
    if (diagnostics.empty()) break;
    const std::size_t this_round = apply_preferred_fixes(source, diagnostics);
    if (this_round == 0) break;
    applied += this_round;
  }
  return applied;
}

}  // namespace check_cli

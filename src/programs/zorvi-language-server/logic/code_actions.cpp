// Selection of fixes by range, and of the preferred fixes that can be applied together.
#include "logic/code_actions.hpp"

#include <algorithm>
#include <tuple>

namespace zorvi::language_server {

namespace {

bool before(TextPosition a, TextPosition b) {
  return std::tie(a.line, a.character) < std::tie(b.line, b.character);
}

bool meet(TextRange a, TextRange b) { return !before(a.end, b.start) && !before(b.end, a.start); }

}  // namespace

std::vector<OfferedFix> fixes_in_range(const std::vector<DocumentDiagnostic>& diagnostics,
                                       TextRange range) {
  std::vector<OfferedFix> offered;
  for (const DocumentDiagnostic& diagnostic : diagnostics) {
    // The hint of an unclosed construct is shown at its opening marker, so the fixes are
    // offered there too.
    const bool at_note = diagnostic.note && meet(diagnostic.note->range, range);
    if (!meet(diagnostic.range, range) && !at_note) continue;
    for (const DocumentFix& fix : diagnostic.fixes) offered.push_back({&diagnostic, &fix});
  }
  return offered;
}

std::vector<const DocumentFix*> preferred_fixes(
    const std::vector<DocumentDiagnostic>& diagnostics) {
  std::vector<const DocumentFix*> preferred;
  for (const DocumentDiagnostic& diagnostic : diagnostics) {
    for (const DocumentFix& fix : diagnostic.fixes) {
      if (fix.preferred) preferred.push_back(&fix);
    }
  }
  std::stable_sort(preferred.begin(), preferred.end(),
                   [](const DocumentFix* a, const DocumentFix* b) {
                     return before(a->range.start, b->range.start);
                   });
  // Two insertions at one place do not overlap, but their order would be the client's to choose.
  std::vector<const DocumentFix*> applicable;
  for (const DocumentFix* fix : preferred) {
    if (!applicable.empty() && before(fix->range.start, applicable.back()->range.end)) continue;
    if (!applicable.empty() && fix->range.start == applicable.back()->range.start) continue;
    applicable.push_back(fix);
  }
  return applicable;
}

}  // namespace zorvi::language_server

// Pins the wasm32 layout of zorvi_diagnostic and zorvi_fix that the JavaScript package reads
// from memory (web/npm/api.js, DIAGNOSTIC_WORDS and FIX_WORDS): a change to either struct fails
// this build, not the package.
#include <cstddef>

#include "zorvi/zorvi.h"

static_assert(sizeof(size_t) == 4 && sizeof(void*) == 4, "the package reads 32-bit words");
static_assert(sizeof(int) == 4 && sizeof(zorvi_error_kind) == 4);
static_assert(offsetof(zorvi_diagnostic, kind) == 0);
static_assert(offsetof(zorvi_diagnostic, message) == 4);
static_assert(offsetof(zorvi_diagnostic, position) == 8);
static_assert(offsetof(zorvi_position, line) == 0);
static_assert(offsetof(zorvi_position, column) == 4);
static_assert(offsetof(zorvi_position, offset) == 8);
static_assert(offsetof(zorvi_diagnostic, end_offset) == 20);
static_assert(offsetof(zorvi_diagnostic, hint) == 24);
static_assert(offsetof(zorvi_diagnostic, has_opening) == 28);
static_assert(offsetof(zorvi_diagnostic, opening) == 32);
static_assert(offsetof(zorvi_diagnostic, code) == 44);
static_assert(offsetof(zorvi_diagnostic, fixes) == 48);
static_assert(offsetof(zorvi_diagnostic, fix_count) == 52);
static_assert(offsetof(zorvi_fix, offset) == 0);
static_assert(offsetof(zorvi_fix, end_offset) == 4);
static_assert(offsetof(zorvi_fix, replacement) == 8);
static_assert(offsetof(zorvi_fix, replacement_length) == 12);
static_assert(offsetof(zorvi_fix, description) == 16);
static_assert(offsetof(zorvi_fix, preferred) == 20);
static_assert(sizeof(zorvi_fix) == 24);

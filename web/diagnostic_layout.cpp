// Pins the wasm32 layout of zorvi_diagnostic that the JavaScript package reads from memory
// (web/npm/api.js, DIAGNOSTIC_FIELDS): a change to the struct fails this build, not the package.
#include <cstddef>

#include "zorvi/zorvi.h"

static_assert(sizeof(size_t) == 4 && sizeof(void*) == 4, "the package reads 32-bit words");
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

// The writing pass of zorvi_render on its own, for a caller that has already checked the source
// with the same options: the command checks, then looks at its target, then writes.
#pragma once

#include <cstddef>
#include <string_view>

#include "zorvi/zorvi.h"

namespace zorvi::library {

// How much HTML is collected before each call of the callback; a text longer than this is
// handed over whole, straight from the source, so nothing larger is ever held.
inline constexpr std::size_t kRenderBufferSize = 64 * 1024;

// Compiles a source without error into HTML handed to `write` in pieces. False when the
// callback asked to stop; the parse then goes on without output to the end.
bool render_checked(std::string_view source, unsigned options, zorvi_write_callback write,
                    void* userdata);

}  // namespace zorvi::library

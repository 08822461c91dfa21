// The writing pass of zorvi_render on its own, for a caller that has already checked the source
// with the same options: the command checks, then looks at its target, then writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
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

// What render_unchecked found: the message of the source's first error, if it has one, and
// whether the callback asked to stop.
struct UncheckedRender {
  std::optional<std::string> error;
  bool stopped = false;
};

// Compiles the source in one pass and hands the HTML to `write` as it is made, before knowing
// whether the source has an error: for a caller whose output stays unseen until it succeeds.
// After a stop or an error the parse goes on to its verdict, without output.
UncheckedRender render_unchecked(std::string_view source, unsigned options,
                                 zorvi_write_callback write, void* userdata);

}  // namespace zorvi::library

// Rendering a large source on several threads at once, for a caller that writes the HTML to a
// file it can throw away: the command's build.
#pragma once

#include <cstddef>
#include <string_view>

#include "zorvi/zorvi.h"

namespace zorvi::library {

// How the source is cut and how many threads compile it. Pieces hold at least piece_size bytes;
// threads 0 stands for one a processor, at most kMaxRenderThreads. The HTML waiting to be
// written is held for at most two pieces a thread, and for no more pieces than a sixteenth of
// the source holds, so that the memory stays near the source's own size.
struct ParallelLayout {
  std::size_t piece_size = 128 * 1024;
  unsigned threads = 0;
};

inline constexpr unsigned kMaxRenderThreads = 8;

enum class ParallelRender {
  Rendered,  // the whole HTML went to the callback, in order
  Stopped,   // the callback asked to stop; whether the source has an error is not known
  Declined,  // too small to cut, an error, or a cut that needs the one-pass way: whatever
             // went to the callback is not the document's HTML and must be discarded
};

// Cuts the source into pieces that end at blank lines, compiles them on several threads, and
// hands each piece's HTML to `write` in source order from the calling thread. A piece compiled
// alone gives the source's HTML only if the source's parse is between statements where the
// piece begins; the piece before it proves that by ending on a line break read between
// statements, and when it does not, the whole render is declined. So is every source with an
// error, invalid UTF-8 included unless the options say it was checked: the one-pass way then
// finds the error and its position. So is a render for whose threads or buffers there is no
// memory: the one-pass way needs less.
ParallelRender render_in_parallel(std::string_view source, unsigned options,
                                  zorvi_write_callback write, void* userdata,
                                  const ParallelLayout& layout = {});

}  // namespace zorvi::library

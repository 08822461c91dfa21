// The library's internal interface for this repository's own programs: not installed, not part
// of the ABI, free to change with them. A program includes this or the public headers in
// include/zorvi/, never another header of the library or the core.
#pragma once

#include "library/parallel_render.hpp"
#include "library/render_pass.hpp"
#include "markup/grammar.hpp"
#include "markup/utf8_scan.hpp"

namespace zorvi::internal {

// Strict UTF-8 checks, for process arguments and for sources checked as they are read.
using core::checked_utf8_prefix;
using core::is_valid_utf8;

// The writing pass apart from the check, and the build of a large source on several threads.
using library::kRenderBufferSize;
using library::ParallelLayout;
using library::ParallelRender;
using library::render_checked;
using library::render_in_parallel;
using library::render_unchecked;
using library::UncheckedRender;

// The bytes of an image's or link's opening, ">($[" or ">(%[", for tools that point at one.
using core::grammar::kLinkedItemOpening;

}  // namespace zorvi::internal

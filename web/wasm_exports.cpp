// Functions that only the JavaScript package calls: a compile into one kept buffer that the
// package reads in place, a walk that collects every node into one array of 32-bit words, which
// the package turns into objects in one pass instead of crossing into JavaScript for each node,
// and a reservation that grows the memory once for a whole call.
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "html/growing_buffer.hpp"
#include "html/html_writer.hpp"
#include "library/document_run.hpp"
#include "library/result.hpp"
#include "zorvi/zorvi.h"

namespace {

// The HTML of the last compile. It is kept and refilled, so a run of compiles touches its pages
// once, and the writer's short texts are copied inline into it, where std::string's append is a
// call into the C library's byte-wise memcpy in WebAssembly.
zorvi::core::GrowingBuffer compiled_html;
std::size_t compiled_html_capacity = 0;  // at least what the last reset asked for

// The words of one node, in this order (web/npm/api.js, WALK_FIELDS, reads them).
enum NodeWord : std::size_t {
  kKind,
  kBegin,
  kEnd,
  kDepth,
  kHeadingLevel,
  kTextOffset,
  kTextLength,
  kAltOffset,
  kAltLength,
  kTargetOffset,
  kTargetLength,
  kWordsPerNode
};

// Collects on entering alone, which walks faster than entering and leaving: nodes never overlap
// but by nesting, so the nodes around one are those still open that end past its start.
struct Collector {
  std::vector<std::uint32_t> words;
  std::vector<std::uint32_t> open_ends;  // of the nodes around the last one, innermost last
};

int collect(const zorvi_node* node, void* userdata) {
  auto& collector = *static_cast<Collector*>(userdata);
  auto& open_ends = collector.open_ends;
  while (!open_ends.empty() && open_ends.back() <= node->begin) open_ends.pop_back();
  std::uint32_t record[kWordsPerNode];
  record[kKind] = static_cast<std::uint32_t>(node->kind);
  record[kBegin] = static_cast<std::uint32_t>(node->begin);
  record[kEnd] = static_cast<std::uint32_t>(node->end);
  record[kDepth] = static_cast<std::uint32_t>(open_ends.size());
  open_ends.push_back(record[kEnd]);
  record[kHeadingLevel] = static_cast<std::uint32_t>(node->heading_level);
  record[kTextOffset] = static_cast<std::uint32_t>(node->text.offset);
  record[kTextLength] = static_cast<std::uint32_t>(node->text.length);
  record[kAltOffset] = static_cast<std::uint32_t>(node->alt.offset);
  record[kAltLength] = static_cast<std::uint32_t>(node->alt.length);
  record[kTargetOffset] = static_cast<std::uint32_t>(node->target.offset);
  record[kTargetLength] = static_cast<std::uint32_t>(node->target.length);
  collector.words.insert(collector.words.end(), record, record + kWordsPerNode);
  return 0;
}

}  // namespace

// The outcome of zorvi_wasm_walk: the nodes' words, and the walk's return value and failure.
struct zorvi_wasm_walk {
  Collector collector;
  int status = 0;
  zorvi_result* failure = nullptr;
};

extern "C" {

// Compiles as zorvi_compile does. Returns the HTML, valid until the next call, with its length
// in *length; or NULL with the error in *failure (free it with zorvi_result_free).
const char* zorvi_wasm_compile(const char* text, size_t length, unsigned options,
                               size_t* html_length, zorvi_result** failure) {
  using namespace zorvi;
  const std::string_view source = library::source_of(text, length);
  // Tags add about a tenth to ordinary prose; reserving a quarter more avoids regrowth.
  const std::size_t capacity = source.size() + source.size() / 4;
  compiled_html.reset(capacity);
  if (capacity > compiled_html_capacity) compiled_html_capacity = capacity;
  core::BasicHtmlWriter<core::GrowingBuffer> writer(compiled_html, library::output_of(options));
  auto outcome = library::run_document(source, options, writer, 1);
  if (!outcome.diagnostics.empty()) {
    *failure = library::new_failure(std::move(outcome.diagnostics.front()));
    return nullptr;
  }
  *failure = nullptr;
  *html_length = compiled_html.view().size();
  return compiled_html.view().data();
}

// Walks the text as zorvi_walk does and keeps every node. A build without exception catching
// (the package's) cannot report running out of memory as a value: the package turns the
// exception that reaches JavaScript into its error.
zorvi_wasm_walk* zorvi_wasm_walk_nodes(const char* text, size_t length, unsigned options) {
  auto* walk = new zorvi_wasm_walk;
  const zorvi_walker walker{ZORVI_WALKER_ABI_VERSION, collect, nullptr};
  walk->status = zorvi_walk(text, length, options, &walker, &walk->collector, &walk->failure);
  return walk;
}

// The nodes' words, kWordsPerNode a node, and their count in *count.
const std::uint32_t* zorvi_wasm_walk_words(const zorvi_wasm_walk* walk, size_t* count) {
  *count = walk->collector.words.size();
  return walk->collector.words.data();
}

// zorvi_walk's return value: 0, or -1 when the text has an error.
int zorvi_wasm_walk_status(const zorvi_wasm_walk* walk) { return walk->status; }

// The first error, or NULL when there was none.
const zorvi_diagnostic* zorvi_wasm_walk_failure(const zorvi_wasm_walk* walk) {
  return walk->failure == nullptr ? nullptr : zorvi_result_diagnostic(walk->failure);
}

void zorvi_wasm_walk_free(zorvi_wasm_walk* walk) {
  if (walk == nullptr) return;
  zorvi_result_free(walk->failure);
  delete walk;
}

// Grows the memory once, before a call, for the source (`source` bytes), what the call
// allocates (`extra` bytes) and, for a compile, the HTML buffer at its size for that source,
// which is then allocated from the room just made. The allocator keeps what it is given and
// never returns it, so the call's allocations find their room without growing it again.
// Returns 0 when the memory cannot grow that far.
int zorvi_wasm_reserve(size_t source, size_t extra, int for_compile) {
  const size_t html = for_compile ? source + source / 4 : 0;
  const bool grow_html = html > compiled_html_capacity;
  // Through a volatile, or the compiler drops an allocation that nothing reads.
  static void* volatile reserved = nullptr;
  reserved = std::malloc(source + extra + (grow_html ? html : 0));
  if (reserved == nullptr) return 0;
  std::free(reserved);
  if (grow_html) {
    compiled_html.reset(html);
    compiled_html_capacity = html;
  }
  return 1;
}

}  // extern "C"

/* Prints the nodes that zorvi_walk finds in each document on standard input, for the grammar's
 * agreement test. Input: documents one after another, each as its length in bytes, a line feed
 * and the bytes. Output, per document: "doc", one "node KIND DEPTH BEGIN END LEVEL TEXT ALT TARGET"
 * line per node in walk order (spans as OFFSET+LENGTH), one "error OFFSET" line per error that
 * zorvi_check finds, and "end". The walk resumes after each error (ZORVI_OPT_RECOVER). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zorvi/zorvi.h>

static const char* kind_name(zorvi_node_kind kind) {
  switch (kind) {
    case ZORVI_NODE_PARAGRAPH: return "paragraph";
    case ZORVI_NODE_HEADING: return "heading";
    case ZORVI_NODE_LIST: return "list";
    case ZORVI_NODE_COMMENT: return "comment";
    case ZORVI_NODE_LIST_ITEM: return "list_item";
    case ZORVI_NODE_BOLD: return "bold";
    case ZORVI_NODE_ITALIC: return "italic";
    case ZORVI_NODE_TEXT: return "text";
    case ZORVI_NODE_CODE: return "code";
    case ZORVI_NODE_IMAGE: return "image";
    case ZORVI_NODE_LINK: return "link";
  }
  return "unknown";
}

static int enter(const zorvi_node* node, void* userdata) {
  size_t* depth = userdata;
  printf("node %s %zu %zu %zu %zu %zu+%zu %zu+%zu %zu+%zu\n", kind_name(node->kind), *depth,
         node->begin, node->end, node->heading_level, node->text.offset, node->text.length,
         node->alt.offset, node->alt.length, node->target.offset, node->target.length);
  ++*depth;
  return 0;
}

static int leave(const zorvi_node* node, void* userdata) {
  (void)node;
  --*(size_t*)userdata;
  return 0;
}

static int dump(const char* text, size_t length) {
  const zorvi_walker walker = {ZORVI_WALKER_ABI_VERSION, enter, leave};
  size_t depth = 0;
  zorvi_result* failure = NULL;
  printf("doc\n");
  zorvi_walk(text, length, ZORVI_OPT_RECOVER, &walker, &depth, &failure);
  zorvi_result_free(failure);
  zorvi_diagnostics* diagnostics = zorvi_check(text, length, ZORVI_OPT_DEFAULT, 0);
  if (!diagnostics) return 0;
  for (size_t i = 0; i < zorvi_diagnostics_count(diagnostics); ++i) {
    printf("error %zu\n", zorvi_diagnostics_at(diagnostics, i)->position.offset);
  }
  zorvi_diagnostics_free(diagnostics);
  printf("end\n");
  return 1;
}

int main(void) {
  size_t length;
  while (scanf("%zu", &length) == 1 && getchar() == '\n') {
    char* text = malloc(length ? length : 1);
    if (!text || fread(text, 1, length, stdin) != length) {
      fprintf(stderr, "walk_dump: a document is cut short\n");
      free(text);
      return 1;
    }
    const int dumped = dump(text, length);
    free(text);
    if (!dumped) {
      fprintf(stderr, "walk_dump: out of memory\n");
      return 1;
    }
  }
  return fflush(stdout) == 0 ? 0 : 1;
}

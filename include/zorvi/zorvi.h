/* The Zorvi library's C API: compile Zorvi source to HTML, find every error with its position,
 * and walk a document's nodes with their source ranges. Plain C99; compiles as C and as C++.
 *
 * Contracts that hold for every function:
 *   - nothing is thrown across this API and nothing is printed;
 *   - there is no global state: calls on different inputs may run on different threads at once;
 *   - `text` is `length` bytes of UTF-8, not necessarily NUL-terminated, and may hold NUL bytes;
 *     a NULL text with length 0 is the empty source;
 *   - every returned pointer stays valid until the object it belongs to is freed;
 *   - positions: lines and columns count from 1, columns in characters (Unicode scalar values),
 *     offsets in bytes from 0. Lines end at a line feed, a carriage return, or both together. */
#ifndef ZORVI_H
#define ZORVI_H

#include <stddef.h>

/* ZORVI_VERSION_MAJOR, _MINOR, _PATCH and ZORVI_VERSION_STRING. */
#include "zorvi/version.h"

#if defined(_WIN32) || !defined(__GNUC__)
#define ZORVI_API
#else
#define ZORVI_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Options, one bit each; combine them with '|'.
 *   ZORVI_OPT_DEFAULT     safe output: text escaped but for named references (&lpar;),
 *                         dangerous URLs dropped
 *   ZORVI_OPT_UNSAFE      the format's own output, exactly what `zorvi --build` writes
 *   ZORVI_OPT_RECOVER     zorvi_walk: after an error, resume at the next line
 *   ZORVI_OPT_VALID_UTF8  the caller has checked that the text is UTF-8; skip the check */
#define ZORVI_OPT_DEFAULT 0u
#define ZORVI_OPT_UNSAFE (1u << 0)
#define ZORVI_OPT_RECOVER (1u << 1)
#define ZORVI_OPT_VALID_UTF8 (1u << 2)
/* Every other bit is reserved: each function ignores it, so that the result is that of the
 * options above alone, and a later version may give it a meaning. */

/* The one default error limit, 20 as in clang, for every face of the library where the caller
 * names none: the C++ API's check uses it, as zorvi-check does. zorvi_check itself has none. */
#define ZORVI_DEFAULT_MAX_ERRORS 20u

/* Why a document failed. */
typedef enum zorvi_error_kind {
  ZORVI_ERROR_NONE = 0,         /* success */
  ZORVI_ERROR_SYNTAX = 1,       /* a parser message, such as "Expected an inline element." */
  ZORVI_ERROR_EMPTY_SOURCE = 2, /* "The supplied string cannot be empty." */
  ZORVI_ERROR_NO_STATEMENT = 3, /* "Statement vector cannot be empty.": only line breaks */
  ZORVI_ERROR_INVALID_UTF8 = 4, /* "stream did not contain valid UTF-8" */
  ZORVI_ERROR_WRITE = 5         /* zorvi_render: the write callback asked to stop */
} zorvi_error_kind;

/* A place in the source. */
typedef struct zorvi_position {
  size_t line;   /* 1-based */
  size_t column; /* 1-based, in characters */
  size_t offset; /* 0-based, in bytes */
} zorvi_position;

/* One suggested edit of the source: replace the bytes [offset, end_offset) with replacement
 * (an insertion when the two offsets are equal). Owned by the diagnostic it belongs to.
 *
 * The fixes of one diagnostic are alternatives: apply one of them at most. The preferred one,
 * if any, is the one a tool applies unasked: a reserved character written as its reference
 * (`(` as `&lpar;`), a span or code closed before the line break or its opening marker written
 * as a reference (whichever its place makes likelier), an image or link completed where only
 * its closing markers are missing. To mend a document, take the preferred fix of each
 * diagnostic in order, leave out any that overlaps one taken before, apply them from the last
 * backwards so that the offsets stay valid, and check again: the document then compiles, has
 * fewer errors, or its first fixed error lies past the fix. */
typedef struct zorvi_fix {
  size_t offset;
  size_t end_offset;
  const char* replacement;   /* UTF-8, NUL-terminated */
  size_t replacement_length; /* in bytes */
  const char* description;   /* a short imperative phrase, such as "write `&lpar;` for `(`" */
  int preferred;             /* non-zero for the fix to apply when no one is asked */
} zorvi_fix;

/* One error. Owned by the result or diagnostics list it came from. */
typedef struct zorvi_diagnostic {
  zorvi_error_kind kind;
  const char* message;     /* the format's message, NUL-terminated */
  zorvi_position position; /* the first character of the token at which parsing failed */
  size_t end_offset;       /* just past that token; equal to position.offset at the end */
  const char* hint;        /* plain words on what is wrong and where it began; NULL if none */
  int has_opening;         /* non-zero when the error lies inside a construct never closed */
  zorvi_position opening;  /* the marker that opened it (`_`, `*`, `<`, `>(%[` or `>($[`) */
  /* Appended fields: a diagnostic is only ever read through the library's pointer. */
  const char* code;        /* the cause as a stable kebab-case name, such as "unclosed-bold";
                            * zorvi(5) lists them all; "" for ZORVI_ERROR_WRITE */
  const zorvi_fix* fixes;  /* fix_count suggested edits, at most one of them preferred */
  size_t fix_count;
} zorvi_diagnostic;

/* ---- Compiling ---------------------------------------------------------------------------- */

typedef struct zorvi_result zorvi_result;

/* Compiles the whole text. Returns a result to free with zorvi_result_free, or NULL only when
 * memory runs out. Safe by default; ZORVI_OPT_UNSAFE gives the format's own output. */
ZORVI_API zorvi_result* zorvi_compile(const char* text, size_t length, unsigned options);

/* Non-zero when the compile succeeded. */
ZORVI_API int zorvi_result_ok(const zorvi_result* result);
/* The HTML, NUL-terminated, with its length in bytes stored in *length when length is not NULL.
 * NULL on failure. */
ZORVI_API const char* zorvi_result_html(const zorvi_result* result, size_t* length);
/* The format's message; NULL on success. */
ZORVI_API const char* zorvi_result_message(const zorvi_result* result);
/* Where the error is (see zorvi_position); 0 on success and for ZORVI_ERROR_WRITE, which has no
 * place in the source. */
ZORVI_API size_t zorvi_result_line(const zorvi_result* result);
ZORVI_API size_t zorvi_result_column(const zorvi_result* result);
ZORVI_API size_t zorvi_result_offset(const zorvi_result* result);
/* The whole error, with its hint and opening marker; NULL on success. */
ZORVI_API const zorvi_diagnostic* zorvi_result_diagnostic(const zorvi_result* result);
/* zorvi_render: the non-zero value that the write callback returned to stop the output, with
 * kind ZORVI_ERROR_WRITE; 0 for every other result. */
ZORVI_API int zorvi_result_stop_value(const zorvi_result* result);
/* Frees the result and everything it owns. NULL is allowed; freeing twice is not. */
ZORVI_API void zorvi_result_free(zorvi_result* result);

/* ---- Every error of a document ------------------------------------------------------------ */

typedef struct zorvi_diagnostics zorvi_diagnostics;

/* Finds every error, up to max_errors of them (0: no limit). After an error, checking resumes at
 * the start of the next line; the first error is always the one zorvi_compile reports. The text
 * passes exactly when the list is empty. Produces no HTML. Returns a list to free with
 * zorvi_diagnostics_free, or NULL only when memory runs out. */
ZORVI_API zorvi_diagnostics* zorvi_check(const char* text, size_t length, unsigned options,
                                         size_t max_errors);
ZORVI_API size_t zorvi_diagnostics_count(const zorvi_diagnostics* diagnostics);
/* The error at index (in source order), or NULL when index is not below the count. */
ZORVI_API const zorvi_diagnostic* zorvi_diagnostics_at(const zorvi_diagnostics* diagnostics,
                                                       size_t index);
/* Non-zero when checking stopped at max_errors with more of the text unchecked. */
ZORVI_API int zorvi_diagnostics_truncated(const zorvi_diagnostics* diagnostics);
/* Frees the list. NULL is allowed. */
ZORVI_API void zorvi_diagnostics_free(zorvi_diagnostics* diagnostics);

/* ---- Walking a document ------------------------------------------------------------------- */

typedef enum zorvi_node_kind {
  ZORVI_NODE_PARAGRAPH = 0,
  ZORVI_NODE_HEADING = 1,
  ZORVI_NODE_LIST = 2,
  ZORVI_NODE_COMMENT = 3,
  ZORVI_NODE_LIST_ITEM = 4,
  ZORVI_NODE_BOLD = 5,
  ZORVI_NODE_ITALIC = 6,
  ZORVI_NODE_TEXT = 7,
  ZORVI_NODE_CODE = 8,
  ZORVI_NODE_IMAGE = 9,
  ZORVI_NODE_LINK = 10
} zorvi_node_kind;

/* A run of source bytes: text + offset, length bytes. */
typedef struct zorvi_span {
  size_t offset;
  size_t length;
} zorvi_span;

/* One node. Ranges never include a line break that ends a statement or list item: a node ends
 * after its last token that is not a line break. */
typedef struct zorvi_node {
  zorvi_node_kind kind;
  size_t begin;         /* byte offset of the node's first byte */
  size_t end;           /* byte offset just past its last byte */
  size_t heading_level; /* headings: the number of `<3` markers; 0 otherwise */
  zorvi_span text;      /* text: the run; code: its text; link: the visible text;
                         * comment: the whole comment from `#`; empty otherwise */
  zorvi_span alt;       /* image and link: the alt text; empty otherwise */
  zorvi_span target;    /* image: the source; link: the href; empty otherwise */
} zorvi_node;

#define ZORVI_WALKER_ABI_VERSION 1

/* Callbacks of a walk. Each returns 0 to go on; a positive value stops the walk, and zorvi_walk
 * returns it. A negative value stops it too, and zorvi_walk returns ZORVI_WALK_STOPPED. Callbacks
 * must not throw; one that does stops the walk like a negative value (C++ code walks with
 * zorvi::walk, which carries a visitor's exceptions across). */
typedef struct zorvi_walker {
  unsigned abi_version; /* ZORVI_WALKER_ABI_VERSION */
  /* Called for every node in source order, parents before their children, with the node's
   * whole range already known. */
  int (*enter)(const zorvi_node* node, void* userdata);
  /* Called when a node ends, children before their parents; may be NULL, which makes the walk
   * faster. Every entered node is left, with the range it was entered with, also when an error
   * or a callback ends the walk; when memory runs out or a callback throws, the nodes still open
   * are left at once, with that range or, in a statement of many thousands of nodes, ending where
   * the walk broke off. */
  int (*leave)(const zorvi_node* node, void* userdata);
} zorvi_walker;

/* What zorvi_walk returns of its own: all negative, so never a callback's positive stop value. */
#define ZORVI_WALK_TEXT_ERROR (-1)   /* the text has an error: see failure */
#define ZORVI_WALK_NO_WALKER (-2)    /* walker is NULL: nothing was called */
#define ZORVI_WALK_ABI_MISMATCH (-3) /* walker->abi_version is not ZORVI_WALKER_ABI_VERSION */
#define ZORVI_WALK_NO_MEMORY (-4)    /* memory ran out */
#define ZORVI_WALK_STOPPED (-5)      /* a callback returned a negative value, or threw */

/* Walks the document's nodes without building a tree and without recursion, so any nesting depth
 * is safe; the memory it needs grows by a few words a level of nesting. Returns 0 when the whole
 * text was walked without error, the positive value of a callback that stopped the walk, or one
 * of the ZORVI_WALK_ codes above. On ZORVI_WALK_TEXT_ERROR, if failure is not NULL, *failure
 * receives a result describing the first error (free it with zorvi_result_free); on every other
 * return it is set to NULL. Without ZORVI_OPT_RECOVER the walk ends at the first error; with it,
 * the nodes still open are left and the walk resumes at the next line. */
ZORVI_API int zorvi_walk(const char* text, size_t length, unsigned options,
                         const zorvi_walker* walker, void* userdata, zorvi_result** failure);

/* ---- Streaming output --------------------------------------------------------------------- */

/* Receives the HTML in pieces, in order. Returns 0 to go on; any other value stops the output. */
typedef int (*zorvi_write_callback)(const char* bytes, size_t length, void* userdata);

/* Compiles like zorvi_compile but hands the HTML to write in pieces instead of keeping it. The
 * whole text is checked before the first call of write, so a text with an error writes nothing.
 * Returns a result without HTML to free with zorvi_result_free, or NULL when memory runs out. A
 * write callback that stops the output gives kind ZORVI_ERROR_WRITE, and the value it returned
 * to stop is zorvi_result_stop_value, as md4c returns its callback's value. A NULL write only
 * checks. */
ZORVI_API zorvi_result* zorvi_render(const char* text, size_t length, unsigned options,
                                     zorvi_write_callback write, void* userdata);

/* ---- Version ------------------------------------------------------------------------------ */

/* ZORVI_VERSION_STRING, the version of the library linked, which may differ from the header's. */
ZORVI_API const char* zorvi_version(void);

#ifdef __cplusplus
}
#endif

#endif /* ZORVI_H */

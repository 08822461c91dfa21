// The Zorvi library's C++ API (C++17): the C API of zorvi.h with C++ types. Header-only over the
// C API, so it adds no ABI of its own. The source is never copied; exceptions thrown by a walk's
// visitor or a render's writer are carried across the C callbacks and rethrown once the call has
// returned.
//
// Exceptions: this header reports out-of-memory as std::bad_alloc and carries the callbacks'
// exceptions, so it needs them; with -fno-exceptions, use the C API of zorvi.h, which throws
// nothing and reports every failure as a value.
#pragma once

#if defined(_MSVC_LANG) ? _MSVC_LANG < 201703L : __cplusplus < 201703L
#error "zorvi.hpp needs C++17 or later; from C or older C++, use zorvi.h"
#endif
#if !defined(__cpp_exceptions) && !defined(_CPPUNWIND)
#error "zorvi.hpp needs exceptions; with -fno-exceptions, use the C API of zorvi.h"
#endif

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvi/zorvi.h"

namespace zorvi {

enum class ErrorKind {
  syntax = ZORVI_ERROR_SYNTAX,
  empty_source = ZORVI_ERROR_EMPTY_SOURCE,
  no_statement = ZORVI_ERROR_NO_STATEMENT,
  invalid_utf8 = ZORVI_ERROR_INVALID_UTF8,
  write = ZORVI_ERROR_WRITE,
};

struct Position {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in characters
  std::size_t offset = 0;  // 0-based, in bytes
  friend bool operator==(const Position& a, const Position& b) {
    return a.line == b.line && a.column == b.column && a.offset == b.offset;
  }
  friend bool operator!=(const Position& a, const Position& b) { return !(a == b); }
};

// A suggested edit: replace the bytes [offset, end_offset) with `replacement`.
struct Fix {
  std::size_t offset = 0;
  std::size_t end_offset = 0;
  std::string replacement;
  std::string description;
  bool preferred = false;
};

// One error: the format's message, where it is, and where the construct it lies in began.
struct Diagnostic {
  ErrorKind kind = ErrorKind::syntax;
  std::string message;
  Position position;           // the first character of the failing token
  std::size_t end_offset = 0;  // just past the failing token
  std::optional<Position> opening;
  std::optional<std::string> hint;
  std::string code;        // the cause, a stable kebab-case name
  std::vector<Fix> fixes;  // suggested edits, at most one preferred
};

struct Options {
  bool unsafe = false;      // the format's own output instead of safe HTML
  bool recover = false;     // walk: resume at the next line after an error
  bool valid_utf8 = false;  // the caller has checked that the text is UTF-8

  unsigned bits() const {
    return (unsafe ? ZORVI_OPT_UNSAFE : 0u) | (recover ? ZORVI_OPT_RECOVER : 0u) |
           (valid_utf8 ? ZORVI_OPT_VALID_UTF8 : 0u);
  }
};

inline Diagnostic to_diagnostic(const zorvi_diagnostic& raw) {
  Diagnostic diagnostic;
  diagnostic.kind = static_cast<ErrorKind>(raw.kind);
  diagnostic.message = raw.message;
  diagnostic.position = {raw.position.line, raw.position.column, raw.position.offset};
  diagnostic.end_offset = raw.end_offset;
  if (raw.has_opening) {
    diagnostic.opening = Position{raw.opening.line, raw.opening.column, raw.opening.offset};
  }
  if (raw.hint) diagnostic.hint = std::string(raw.hint);
  if (raw.code) diagnostic.code = raw.code;
  for (std::size_t i = 0; i < raw.fix_count; ++i) {
    const zorvi_fix& fix = raw.fixes[i];
    diagnostic.fixes.push_back(Fix{fix.offset, fix.end_offset,
                                   std::string(fix.replacement, fix.replacement_length),
                                   fix.description, fix.preferred != 0});
  }
  return diagnostic;
}

namespace detail {
// Calls a visitor or writer for a C callback, which returns 0 to go on. A callback returning
// void always goes on, one returning bool goes on with true. Any other return type is refused:
// an int would mean "go on" as 0 to C but "stop" as false to C++. An exception stops the call
// and is kept, to be rethrown once the C function has returned.
template <typename Call>
int go_on(Call&& callback, std::exception_ptr& exception) {
  using Returned = decltype(callback());
  static_assert(std::is_void_v<Returned> || std::is_same_v<Returned, bool>,
                "a zorvi visitor or writer returns void, or bool where false stops");
  try {
    if constexpr (std::is_void_v<Returned>) {
      callback();
      return 0;
    } else {
      return callback() ? 0 : 1;
    }
  } catch (...) {
    exception = std::current_exception();
    return 1;
  }
}

struct ResultDeleter {
  void operator()(zorvi_result* result) const { zorvi_result_free(result); }
};
struct DiagnosticsDeleter {
  void operator()(zorvi_diagnostics* list) const { zorvi_diagnostics_free(list); }
};
using ResultHandle = std::unique_ptr<zorvi_result, ResultDeleter>;

inline ResultHandle checked(zorvi_result* result) {
  if (!result) throw std::bad_alloc();
  return ResultHandle(result);
}
}  // namespace detail

// The outcome of compile: the HTML, or the diagnostic of the first error.
class Compiled {
 public:
  bool ok() const { return zorvi_result_ok(result_.get()) != 0; }
  explicit operator bool() const { return ok(); }
  // The HTML; empty on failure. Views memory owned by this object.
  std::string_view html() const {
    std::size_t length = 0;
    const char* html = zorvi_result_html(result_.get(), &length);
    return html ? std::string_view(html, length) : std::string_view();
  }
  // The first error; on success an empty diagnostic, with no message and no code.
  Diagnostic diagnostic() const {
    const zorvi_diagnostic* raw = zorvi_result_diagnostic(result_.get());
    return raw ? to_diagnostic(*raw) : Diagnostic{};
  }

 private:
  friend Compiled compile(std::string_view, Options);
  explicit Compiled(detail::ResultHandle result) : result_(std::move(result)) {}
  detail::ResultHandle result_;
};

// Throws std::bad_alloc when memory runs out; every other failure is a diagnostic.
inline Compiled compile(std::string_view source, Options options = {}) {
  return Compiled(detail::checked(zorvi_compile(source.data(), source.size(), options.bits())));
}

// Every error of the source, up to max_errors (0: no limit), and whether checking stopped there
// with more of the text unchecked.
struct CheckResult {
  std::vector<Diagnostic> diagnostics;  // in source order; empty when the source compiles
  bool truncated = false;
};

inline CheckResult check_result(std::string_view source,
                                std::size_t max_errors = ZORVI_DEFAULT_MAX_ERRORS,
                                Options options = {}) {
  std::unique_ptr<zorvi_diagnostics, detail::DiagnosticsDeleter> list(
      zorvi_check(source.data(), source.size(), options.bits(), max_errors));
  if (!list) throw std::bad_alloc();
  CheckResult result;
  const std::size_t count = zorvi_diagnostics_count(list.get());
  result.diagnostics.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    result.diagnostics.push_back(to_diagnostic(*zorvi_diagnostics_at(list.get(), index)));
  }
  result.truncated = zorvi_diagnostics_truncated(list.get()) != 0;
  return result;
}

// Every error of the source, up to max_errors (0: no limit); empty when it compiles.
inline std::vector<Diagnostic> check(std::string_view source,
                                     std::size_t max_errors = ZORVI_DEFAULT_MAX_ERRORS,
                                     Options options = {}) {
  return check_result(source, max_errors, options).diagnostics;
}

// What render gives back: ok, stopped by the writer, or the first error of the source, in which
// case nothing was written.
struct Rendered {
  bool stopped = false;
  std::optional<Diagnostic> error;
  bool ok() const { return !stopped && !error; }
};

// Hands the HTML to write(std::string_view) in pieces, in order, without keeping it whole. The
// writer returns void, or bool where false stops the output. Throws std::bad_alloc when memory
// runs out, and rethrows what the writer threw, once the output has stopped.
template <typename Write>
Rendered render(std::string_view source, Write&& write, Options options = {}) {
  struct Context {
    std::remove_reference_t<Write>* write;
    std::exception_ptr exception;
  } context{&write, nullptr};
  const auto piece = [](const char* bytes, std::size_t length, void* data) {
    auto* self = static_cast<Context*>(data);
    return detail::go_on([&] { return (*self->write)(std::string_view(bytes, length)); },
                         self->exception);
  };
  const detail::ResultHandle result =
      detail::checked(zorvi_render(source.data(), source.size(), options.bits(), piece, &context));
  if (context.exception) std::rethrow_exception(context.exception);
  Rendered rendered;
  if (const zorvi_diagnostic* raw = zorvi_result_diagnostic(result.get())) {
    if (raw->kind == ZORVI_ERROR_WRITE) {
      rendered.stopped = true;
    } else {
      rendered.error = to_diagnostic(*raw);
    }
  }
  return rendered;
}

enum class NodeKind {
  paragraph = ZORVI_NODE_PARAGRAPH,
  heading = ZORVI_NODE_HEADING,
  list = ZORVI_NODE_LIST,
  comment = ZORVI_NODE_COMMENT,
  list_item = ZORVI_NODE_LIST_ITEM,
  bold = ZORVI_NODE_BOLD,
  italic = ZORVI_NODE_ITALIC,
  text = ZORVI_NODE_TEXT,
  code = ZORVI_NODE_CODE,
  image = ZORVI_NODE_IMAGE,
  link = ZORVI_NODE_LINK,
};

// One node of a walk, with views into the walked source.
struct Node {
  NodeKind kind = NodeKind::text;
  std::size_t begin = 0;  // byte offsets: [begin, end)
  std::size_t end = 0;
  std::size_t heading_level = 0;
  std::string_view text;    // text run, code text, visible link text or whole comment
  std::string_view alt;     // image and link
  std::string_view target;  // image source or link href
};

// What a walk gives back: ok, stopped by the visitor, or the first error.
struct Walked {
  bool stopped = false;
  std::optional<Diagnostic> error;
  bool ok() const { return !stopped && !error; }
};

namespace detail {
template <typename Visitor>
struct WalkContext {
  std::string_view source;
  Visitor* visitor;
  std::exception_ptr exception;

  Node convert(const zorvi_node& raw) const {
    auto view = [this](zorvi_span span) { return source.substr(span.offset, span.length); };
    return Node{static_cast<NodeKind>(raw.kind),
                raw.begin,
                raw.end,
                raw.heading_level,
                view(raw.text),
                view(raw.alt),
                view(raw.target)};
  }
  // A visitor's bool says whether to go on; void means always.
  template <typename Call>
  int call(Call&& callback) {
    return go_on(std::forward<Call>(callback), exception);
  }
};

template <typename Visitor, typename = void>
struct HasLeave : std::false_type {};
template <typename Visitor>
struct HasLeave<Visitor,
                std::void_t<decltype(std::declval<Visitor&>().leave(std::declval<const Node&>()))>>
    : std::true_type {};
}  // namespace detail

// Walks every node in source order. The visitor has enter(const Node&) and, optionally,
// leave(const Node&); each returns void, or bool where false stops the walk.
// Throws std::bad_alloc when memory runs out, once every node entered has been left.
template <typename Visitor>
Walked walk(std::string_view source, Visitor& visitor, Options options = {}) {
  using Context = detail::WalkContext<Visitor>;
  Context context{source, &visitor, nullptr};
  zorvi_walker walker{};
  walker.abi_version = ZORVI_WALKER_ABI_VERSION;
  walker.enter = [](const zorvi_node* node, void* data) {
    auto* self = static_cast<Context*>(data);
    return self->call([&] { return self->visitor->enter(self->convert(*node)); });
  };
  if constexpr (detail::HasLeave<Visitor>::value) {
    walker.leave = [](const zorvi_node* node, void* data) {
      auto* self = static_cast<Context*>(data);
      return self->call([&] { return self->visitor->leave(self->convert(*node)); });
    };
  }
  zorvi_result* failure = nullptr;
  const int status =
      zorvi_walk(source.data(), source.size(), options.bits(), &walker, &context, &failure);
  if (context.exception) {
    zorvi_result_free(failure);
    std::rethrow_exception(context.exception);
  }
  if (status == ZORVI_WALK_NO_MEMORY) throw std::bad_alloc();
  Walked walked;
  if (status == ZORVI_WALK_TEXT_ERROR) {
    const detail::ResultHandle handle = detail::checked(failure);
    walked.error = to_diagnostic(*zorvi_result_diagnostic(handle.get()));
  } else if (status != 0) {
    walked.stopped = true;
  }
  return walked;
}

inline std::string_view version() { return zorvi_version(); }

}  // namespace zorvi

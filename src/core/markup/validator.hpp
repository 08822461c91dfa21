// A quick yes to "does this source parse, with at least one statement?" for the callers that want
// only the verdict: one pass over the source that neither builds nor reports anything.
#pragma once

#include <string_view>

namespace zorvi::core {

// True exactly when parse_document over the source succeeds and reports at least one
// statement; false for an empty source, a source of line breaks alone and any source that
// fails to parse. It says nothing of why: a caller that gets false parses again for that. The
// bytes need not be UTF-8 (they are read as the lexer reads them).
bool is_valid_document(std::string_view source);

}  // namespace zorvi::core

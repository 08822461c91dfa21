// Splits command-line argument texts into tokens: long names after "--", single letters after
// "-", and plain words.
#pragma once

#include <string>
#include <vector>

namespace arglib {

enum class ArgTokenKind {
  Data,    // an empty text or one not starting with "-": the whole text
  Letter,  // one character after a single leading "-"
  Long,    // everything after a leading "--", possibly empty
};

struct ArgToken {
  std::string text;
  ArgTokenKind kind = ArgTokenKind::Data;

  friend bool operator==(const ArgToken&, const ArgToken&) = default;
};

// Tokens of all texts in order. A lone "-" yields no token. Never fails.
std::vector<ArgToken> lex_arguments(const std::vector<std::string>& arguments);

}  // namespace arglib

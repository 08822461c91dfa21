// The cases of broken_documents.json, with their sources decoded: every document with the
// diagnostics that checking it gives.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace zorvi::testing {

struct BrokenDocument {
  std::string name;
  std::string source;
  bool is_text = true;         // false for a source the table gives as base64 (not UTF-8)
  nlohmann::json diagnostics;  // as the table gives them
};

inline void PrintTo(const BrokenDocument& document, std::ostream* out) { *out << document.name; }

// Every case in table order; throws when the table cannot be read.
std::vector<BrokenDocument> broken_documents();

}  // namespace zorvi::testing

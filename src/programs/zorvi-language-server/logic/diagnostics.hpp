// Every error of a document, from the library's check, placed as ranges in the negotiated
// encoding: the failing token, and the opening marker of the construct it lies in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "logic/document.hpp"

namespace zorvi::language_server {

// A place related to an error, with what it says about it.
struct DiagnosticNote {
  TextRange range;
  std::string message;
};

struct DocumentDiagnostic {
  TextRange range;  // the failing token: [position, end_offset)
  std::string message;
  // At the opening marker, carrying the hint; at the error itself when there is a hint but no
  // opening marker.
  std::optional<DiagnosticNote> note;
};

// The most errors reported for one document.
inline constexpr std::size_t max_document_errors = 100;

std::vector<DocumentDiagnostic> diagnose(const Document& document, PositionEncoding encoding);

}  // namespace zorvi::language_server

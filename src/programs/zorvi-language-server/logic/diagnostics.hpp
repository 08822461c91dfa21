// Every error of a document, from the library's check, placed as ranges in the negotiated
// encoding: the failing token, the opening marker of the construct it lies in, and the ranges
// its suggested fixes replace.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "logic/document.hpp"
#include "zorvi/zorvi.h"

namespace zorvi::language_server {

// A place related to an error, with what it says about it.
struct DiagnosticNote {
  TextRange range;
  std::string message;
};

// A suggested edit: the range's text becomes the replacement.
struct DocumentFix {
  TextRange range;
  std::string replacement;
  std::string description;
  bool preferred = false;
};

enum class Severity { error, information };

struct DocumentDiagnostic {
  TextRange range;  // the failing token: [position, end_offset)
  std::string message;
  std::string code;
  // A new, empty buffer (or one of line breaks only) is where every document starts: it is
  // reported for information, not as an error.
  Severity severity = Severity::error;
  // At the opening marker, carrying the hint; at the error itself when there is a hint but no
  // opening marker.
  std::optional<DiagnosticNote> note;
  bool note_is_hint = false;  // the note's message says how to fix the error
  std::vector<DocumentFix> fixes;
};

// The most errors reported for one document: the library's one default for every face.
inline constexpr std::size_t max_document_errors = ZORVI_DEFAULT_MAX_ERRORS;

std::vector<DocumentDiagnostic> diagnose(const Document& document, PositionEncoding encoding);

}  // namespace zorvi::language_server

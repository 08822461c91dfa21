// The text report, in the form of clang and gcc that editors and CI problem matchers read:
// FILE:LINE:COLUMN: error: MESSAGE, the source line, a caret under the column, then a note at
// the opening marker with its hint.
#pragma once

#include <string>

#include "report.hpp"

namespace check_cli {

// Appends the report of one file to out; with color, in clang's terminal colours.
void append_text_report(const FileReport& report, bool color, std::string& out);

}  // namespace check_cli

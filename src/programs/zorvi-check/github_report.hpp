// The report as workflow commands that CI services turn into annotations, one line per error:
// ::error file=PATH,line=L,col=C,title=CODE::MESSAGE
#pragma once

#include <string>

#include "report.hpp"

namespace check_cli {

void append_github_report(const FileReport& report, std::string& out);

}  // namespace check_cli

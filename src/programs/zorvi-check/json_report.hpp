// The machine-readable reports of zorvi-check: its own JSON document, and SARIF 2.1.0 for
// code-scanning services. Both are built file by file, so no source is kept once it is checked.
#pragma once

#include <nlohmann/json.hpp>

#include "report.hpp"

namespace check_cli {

// {"path", "diagnostics": [...], "error"?, "truncated"?}, appended to files.
void add_json_file(const FileReport& report, nlohmann::json& files);
// {"files": files}
nlohmann::json json_document(nlohmann::json files);

// Collects a SARIF run as files are checked.
struct SarifRun {
  nlohmann::json results = nlohmann::json::array();
  nlohmann::json notifications = nlohmann::json::array();  // unreadable files
};
void add_sarif_file(const FileReport& report, SarifRun& run);
nlohmann::json sarif_document(SarifRun run);

}  // namespace check_cli

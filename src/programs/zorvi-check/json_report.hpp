// The machine-readable reports of zorvi-check: its own JSON document, and SARIF 2.1.0 for
// code-scanning services. Both are built file by file, so no source is kept once it is checked.
#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "report.hpp"

namespace check_cli {

// {"path", "diagnostics": [...], "error"?, "truncated"?, "fixes_applied"?, "fix_error"?}, appended
// to files.
void add_json_file(const FileReport& report, nlohmann::json& files);
// {"files": files}
nlohmann::json json_document(nlohmann::json files);

// Collects a SARIF run as files are checked: one rule for each code met, in order of first use.
struct SarifRun {
  nlohmann::json results = nlohmann::json::array();
  nlohmann::json notifications = nlohmann::json::array();  // unreadable files, failed fixes
  std::vector<std::string> rule_codes;
  std::map<std::string, std::size_t> rule_indices;

  std::size_t rule_for(const std::string& code);
};
void add_sarif_file(const FileReport& report, SarifRun& run);
// Relative paths resolve against working_directory, when it is known.
nlohmann::json sarif_document(SarifRun run, const std::optional<std::string>& working_directory);

}  // namespace check_cli

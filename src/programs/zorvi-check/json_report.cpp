// JSON and SARIF reports of zorvi-check. SARIF columns count Unicode code points here (the run's
// columnKind), the same columns as the text report and the JSON document.
#include "json_report.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "support/utf8.hpp"

namespace check_cli {
namespace {

using nlohmann::json;

json position_json(const zorvi::Position& at) {
  return {{"line", at.line}, {"column", at.column}, {"offset", at.offset}};
}

// The kinds of zorvi::ErrorKind by their JSON names.
const char* kind_name(zorvi::ErrorKind kind) {
  switch (kind) {
    case zorvi::ErrorKind::empty_source:
      return "empty_source";
    case zorvi::ErrorKind::no_statement:
      return "no_statement";
    case zorvi::ErrorKind::invalid_utf8:
      return "invalid_utf8";
    default:
      return "syntax";
  }
}

json fixes_json(const zorvi::Diagnostic& diagnostic) {
  json fixes = json::array();
  for (const zorvi::Fix& fix : diagnostic.fixes) {
    fixes.push_back({{"offset", fix.offset},
                     {"end_offset", fix.end_offset},
                     {"replacement", fix.replacement},
                     {"description", fix.description},
                     {"preferred", fix.preferred}});
  }
  return fixes;
}

json diagnostic_json(const zorvi::Diagnostic& diagnostic) {
  json entry = {{"kind", kind_name(diagnostic.kind)},   {"code", diagnostic.code},
                {"message", diagnostic.message},        {"line", diagnostic.position.line},
                {"column", diagnostic.position.column}, {"offset", diagnostic.position.offset},
                {"end_offset", diagnostic.end_offset}};
  if (diagnostic.hint) entry["hint"] = *diagnostic.hint;
  if (diagnostic.opening) entry["opening"] = position_json(*diagnostic.opening);
  entry["fixes"] = fixes_json(diagnostic);
  return entry;
}

std::string_view character_range(std::string_view source, std::size_t begin, std::size_t end) {
  begin = std::min(begin, source.size());
  return source.substr(begin, std::min(end, source.size()) - std::min(begin, end));
}

// A path as a URI reference: every byte but the unreserved ones and '/' escaped.
std::string escaped_path(std::string_view path) {
  static constexpr std::string_view kept =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/";
  std::string uri;
  for (const char byte : path) {
    if (kept.find(byte) != std::string_view::npos) {
      uri += byte;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(byte));
      uri += escaped;
    }
  }
  return uri;
}

// An absolute path is a file URI; a relative one stays relative to the directory it was given
// in, which the run names as its base.
constexpr const char* source_root = "SRCROOT";

json artifact_location(std::string_view path) {
  if (!path.empty() && path.front() == '/') return {{"uri", "file://" + escaped_path(path)}};
  return {{"uri", escaped_path(path)}, {"uriBaseId", source_root}};
}

json physical_location(const json& artifact, json region) {
  return {{"physicalLocation", {{"artifactLocation", artifact}, {"region", std::move(region)}}}};
}

// SARIF's own form of a fix: the bytes to delete and the text to put in their place.
json sarif_fixes(const json& artifact, const zorvi::Diagnostic& diagnostic) {
  json fixes = json::array();
  for (const zorvi::Fix& fix : diagnostic.fixes) {
    json replacement = {{"deletedRegion",
                         {{"byteOffset", fix.offset}, {"byteLength", fix.end_offset - fix.offset}}},
                        {"insertedContent", {{"text", fix.replacement}}}};
    fixes.push_back({{"description", {{"text", fix.description}}},
                     {"artifactChanges",
                      json::array({{{"artifactLocation", artifact},
                                    {"replacements", json::array({std::move(replacement)})}}})},
                     {"properties", {{"preferred", fix.preferred}}}});
  }
  return fixes;
}

// A region of `characters` characters and `bytes` bytes on one line (no token spans a line
// break). Without endColumn, SARIF would stretch the region to the end of the line.
json region_at(const zorvi::Position& at, std::size_t characters, std::size_t bytes) {
  return {{"startLine", at.line},    {"startColumn", at.column},
          {"endLine", at.line},      {"endColumn", at.column + characters},
          {"byteOffset", at.offset}, {"byteLength", bytes}};
}

json sarif_result(const FileReport& report, const zorvi::Diagnostic& diagnostic,
                  const json& artifact, std::size_t rule_index) {
  const zorvi::Position& at = diagnostic.position;
  json region = region_at(at,
                          support::utf8::count_characters(
                              character_range(report.source, at.offset, diagnostic.end_offset)),
                          diagnostic.end_offset - at.offset);
  json result = {{"ruleId", diagnostic.code},
                 {"ruleIndex", rule_index},
                 {"level", "error"},
                 {"message", {{"text", diagnostic.message}}},
                 {"locations", json::array({physical_location(artifact, region)})}};
  if (diagnostic.hint) {
    // The opening marker's first character, which is ASCII; else the error's own region.
    json related = physical_location(
        artifact, diagnostic.opening ? region_at(*diagnostic.opening, 1, 1) : region);
    related["id"] = 0;
    related["message"] = {{"text", *diagnostic.hint}};
    result["relatedLocations"] = json::array({std::move(related)});
  }
  if (!diagnostic.fixes.empty()) result["fixes"] = sarif_fixes(artifact, diagnostic);
  return result;
}

}  // namespace

void add_json_file(const FileReport& report, json& files) {
  json entry = {{"path", report.path}, {"diagnostics", json::array()}};
  for (const zorvi::Diagnostic& diagnostic : report.diagnostics) {
    entry["diagnostics"].push_back(diagnostic_json(diagnostic));
  }
  if (report.error) entry["error"] = *report.error;
  if (report.truncated) entry["truncated"] = true;
  if (report.fixes_applied > 0) entry["fixes_applied"] = report.fixes_applied;
  if (report.fix_error) entry["fix_error"] = *report.fix_error;
  files.push_back(std::move(entry));
}

json json_document(json files) { return {{"files", std::move(files)}}; }

std::size_t SarifRun::rule_for(const std::string& code) {
  const auto known = rule_indices.find(code);
  if (known != rule_indices.end()) return known->second;
  rule_indices.emplace(code, rule_codes.size());
  rule_codes.push_back(code);
  return rule_codes.size() - 1;
}

void add_sarif_file(const FileReport& report, SarifRun& run) {
  const json artifact = artifact_location(report.path);
  const auto notify = [&](const std::string& text) {
    run.notifications.push_back(
        {{"level", "error"},
         {"message", {{"text", text}}},
         {"locations", json::array({{{"physicalLocation", {{"artifactLocation", artifact}}}}})}});
  };
  if (report.error) return notify(*report.error);
  if (report.fix_error) notify(fix_error_note(*report.fix_error));
  for (const zorvi::Diagnostic& diagnostic : report.diagnostics) {
    run.results.push_back(
        sarif_result(report, diagnostic, artifact, run.rule_for(diagnostic.code)));
  }
}

namespace {

// "unclosed-bold" reads "Unclosed bold."; the code is the rule's whole name.
std::string rule_description(const std::string& code) {
  std::string text = code;
  for (char& c : text) {
    if (c == '-') c = ' ';
  }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
  return text + ".";
}

// The directory that relative paths were given in, as the base they resolve against.
std::string directory_uri(const std::string& directory) {
  std::string uri = "file://" + escaped_path(directory);
  if (uri.back() != '/') uri += '/';
  return uri;
}

}  // namespace

json sarif_document(SarifRun run, const std::optional<std::string>& working_directory) {
  json driver_rules = json::array();
  for (const std::string& code : run.rule_codes) {
    driver_rules.push_back({{"id", code},
                            {"shortDescription", {{"text", rule_description(code)}}},
                            {"helpUri", "man:zorvi(5)"}});
  }
  const bool read_everything = run.notifications.empty();
  json invocation = {{"executionSuccessful", read_everything}};
  if (!read_everything) invocation["toolExecutionNotifications"] = std::move(run.notifications);
  json sarif_run = {{"tool",
                     {{"driver",
                       {{"name", "zorvi-check"},
                        {"version", ZORVI_VERSION_STRING},
                        {"rules", std::move(driver_rules)}}}}},
                    {"columnKind", "unicodeCodePoints"},
                    {"invocations", json::array({std::move(invocation)})},
                    {"results", std::move(run.results)}};
  if (working_directory) {
    sarif_run["originalUriBaseIds"] = {{source_root, {{"uri", directory_uri(*working_directory)}}}};
  }
  return {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
          {"version", "2.1.0"},
          {"runs", json::array({std::move(sarif_run)})}};
}

}  // namespace check_cli

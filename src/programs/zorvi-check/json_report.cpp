// JSON and SARIF reports of zorvi-check. SARIF columns count Unicode code points here (the run's
// columnKind), the same columns as the text report and the JSON document.
#include "json_report.hpp"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

namespace check_cli {
namespace {

using nlohmann::json;

json position_json(const zorvi::Position& at) {
  return {{"line", at.line}, {"column", at.column}, {"offset", at.offset}};
}

// One rule per kind of error (SARIF rules, JSON kinds), in the order of zorvi::ErrorKind.
struct Rule {
  zorvi::ErrorKind kind;
  const char* id;
  const char* description;
};
constexpr std::array<Rule, 4> rules = {{
    {zorvi::ErrorKind::syntax, "syntax", "The document does not parse."},
    {zorvi::ErrorKind::empty_source, "empty_source", "The document is empty."},
    {zorvi::ErrorKind::no_statement, "no_statement", "The document holds only line breaks."},
    {zorvi::ErrorKind::invalid_utf8, "invalid_utf8", "The document is not valid UTF-8."},
}};

std::size_t rule_index(zorvi::ErrorKind kind) {
  for (std::size_t index = 0; index < rules.size(); ++index) {
    if (rules[index].kind == kind) return index;
  }
  return 0;
}

json diagnostic_json(const zorvi::Diagnostic& diagnostic) {
  json entry = {{"kind", rules[rule_index(diagnostic.kind)].id},
                {"message", diagnostic.message},
                {"line", diagnostic.position.line},
                {"column", diagnostic.position.column},
                {"offset", diagnostic.position.offset},
                {"end_offset", diagnostic.end_offset}};
  if (diagnostic.hint) entry["hint"] = *diagnostic.hint;
  if (diagnostic.opening) entry["opening"] = position_json(*diagnostic.opening);
  return entry;
}

bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

std::size_t characters_between(std::string_view source, std::size_t begin, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t at = begin; at < end && at < source.size(); ++at) {
    if (starts_character(source[at])) ++count;
  }
  return count;
}

// A relative URI reference for a path: every byte but the unreserved ones and '/' escaped.
std::string path_uri(std::string_view path) {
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

json physical_location(const std::string& uri, json region) {
  return {
      {"physicalLocation", {{"artifactLocation", {{"uri", uri}}}, {"region", std::move(region)}}}};
}

// A region of `characters` characters and `bytes` bytes on one line (no token spans a line
// break). Without endColumn, SARIF would stretch the region to the end of the line.
json region_at(const zorvi::Position& at, std::size_t characters, std::size_t bytes) {
  return {{"startLine", at.line},    {"startColumn", at.column},
          {"endLine", at.line},      {"endColumn", at.column + characters},
          {"byteOffset", at.offset}, {"byteLength", bytes}};
}

json sarif_result(const FileReport& report, const zorvi::Diagnostic& diagnostic,
                  const std::string& uri) {
  const zorvi::Position& at = diagnostic.position;
  json region = region_at(at, characters_between(report.source, at.offset, diagnostic.end_offset),
                          diagnostic.end_offset - at.offset);
  const std::size_t index = rule_index(diagnostic.kind);
  json result = {{"ruleId", rules[index].id},
                 {"ruleIndex", index},
                 {"level", "error"},
                 {"message", {{"text", diagnostic.message}}},
                 {"locations", json::array({physical_location(uri, region)})}};
  if (diagnostic.hint) {
    // The opening marker's first character, which is ASCII; else the error's own region.
    json related =
        physical_location(uri, diagnostic.opening ? region_at(*diagnostic.opening, 1, 1) : region);
    related["id"] = 0;
    related["message"] = {{"text", *diagnostic.hint}};
    result["relatedLocations"] = json::array({std::move(related)});
  }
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
  files.push_back(std::move(entry));
}

json json_document(json files) { return {{"files", std::move(files)}}; }

void add_sarif_file(const FileReport& report, SarifRun& run) {
  const std::string uri = path_uri(report.path);
  if (report.error) {
    run.notifications.push_back(
        {{"level", "error"},
         {"message", {{"text", *report.error}}},
         {"locations",
          json::array({{{"physicalLocation", {{"artifactLocation", {{"uri", uri}}}}}}})}});
    return;
  }
  for (const zorvi::Diagnostic& diagnostic : report.diagnostics) {
    run.results.push_back(sarif_result(report, diagnostic, uri));
  }
}

json sarif_document(SarifRun run) {
  json driver_rules = json::array();
  for (const Rule& rule : rules) {
    driver_rules.push_back({{"id", rule.id}, {"shortDescription", {{"text", rule.description}}}});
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
  return {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
          {"version", "2.1.0"},
          {"runs", json::array({std::move(sarif_run)})}};
}

}  // namespace check_cli

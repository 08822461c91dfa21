// Walks the whole document when most of its lines are new, else only the new lines, each as a
// source of its own.
#include "logic/token_cache.hpp"

#include <functional>
#include <string_view>

#include "logic/semantic_tokens.hpp"

namespace zorvi::language_server {

namespace {

constexpr std::size_t numbers_per_token = 5;

// A line's text with its line break: what its tokens depend on.
std::string_view line_text(const Document& document, std::size_t line) {
  const LineIndex& lines = document.lines();
  const std::size_t end =
      line + 1 < lines.line_count() ? lines.line_start(line + 1) : document.text().size();
  return std::string_view(document.text()).substr(lines.line_start(line), end - lines.line_start(line));
}

// A lone carriage return ends a line for the editor, but not a comment for the walk.
bool ends_with_lone_carriage_return(const Document& document, std::size_t line) {
  const LineIndex& lines = document.lines();
  const std::size_t end = lines.line_end(line);
  const std::string& text = document.text();
  return end < text.size() && text[end] == '\r' && (end + 1 == text.size() || text[end + 1] != '\n');
}

std::uint64_t line_hash(const Document& document, std::size_t line) {
  return std::hash<std::string_view>{}(line_text(document, line));
}

}  // namespace

void TokenCache::remember(const Document& document, const std::vector<std::uint32_t>& data) {
  const std::size_t count = document.lines().line_count();
  std::size_t token = 0;
  std::size_t token_line = 0;
  for (std::size_t line = 0; line < count; ++line) {
    std::vector<std::uint32_t> own;
    for (bool first = true; token < data.size(); token += numbers_per_token, first = false) {
      const std::size_t next_line = token_line + data[token];
      if (next_line != line) break;
      token_line = next_line;
      own.insert(own.end(), data.begin() + static_cast<std::ptrdiff_t>(token),
                 data.begin() + static_cast<std::ptrdiff_t>(token + numbers_per_token));
      if (first) own[own.size() - numbers_per_token] = 0;
    }
    lines_.try_emplace(line_hash(document, line), std::move(own));
  }
}

std::vector<std::uint32_t> TokenCache::tokens(const Document& document,
                                              PositionEncoding encoding) {
  const std::size_t count = document.lines().line_count();
  std::vector<std::uint64_t> hashes(count);
  bool lone_carriage_return = false;
  for (std::size_t line = 0; line < count && !lone_carriage_return; ++line) {
    lone_carriage_return = ends_with_lone_carriage_return(document, line);
  }
  const bool independent_lines = document.known_valid() && !lone_carriage_return;
  const bool warm = encoding_ == encoding && independent_lines;
  std::size_t missing = 0;
  for (std::size_t line = 0; warm && line < count; ++line) {
    hashes[line] = line_hash(document, line);
    missing += lines_.count(hashes[line]) == 0 ? 1 : 0;
  }
  // A walk of its own costs more than the line's share of the whole document's.
  if (!warm || missing > count / 16) {
    std::vector<std::uint32_t> data = semantic_tokens(document, encoding);
    encoding_ = encoding;
    lines_.clear();
    if (independent_lines) remember(document, data);
    return data;
  }
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> kept;
  kept.reserve(lines_.size());
  std::vector<std::uint32_t> data;
  std::size_t last_token_line = 0;
  for (std::size_t line = 0; line < count; ++line) {
    auto found = kept.find(hashes[line]);
    if (found == kept.end()) {
      auto cached = lines_.find(hashes[line]);
      std::vector<std::uint32_t> own;
      if (cached != lines_.end()) {
        own = std::move(cached->second);
        lines_.erase(cached);
      } else {
        own = semantic_tokens(Document(std::string(line_text(document, line)), 0), encoding);
      }
      found = kept.emplace(hashes[line], std::move(own)).first;
    }
    const std::vector<std::uint32_t>& own = found->second;
    if (own.empty()) continue;
    const std::size_t first = data.size();
    data.insert(data.end(), own.begin(), own.end());
    data[first] = static_cast<std::uint32_t>(line - last_token_line);
    last_token_line = line;
  }
  lines_ = std::move(kept);
  return data;
}

}  // namespace zorvi::language_server

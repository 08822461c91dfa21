// Walks the whole document when many of its lines are new, else only the new lines, each as a
// source of its own.
#include "logic/token_cache.hpp"

#include <algorithm>
#include <functional>
#include <string_view>

#include "logic/semantic_tokens.hpp"
#include "support/lines.hpp"

namespace zorvi::language_server {

namespace {

constexpr std::size_t numbers_per_token = 5;

bool by_hash(const auto& a, const auto& b) { return a.hash < b.hash; }

}  // namespace

bool lines_are_independent(const Document& document) {
  if (!document.known_valid()) return false;
  const std::string& text = document.text();
  // A `~` after the start of a line can open a list item inside the line's text, which runs on
  // over the line break into the next line.
  for (std::size_t at = text.find('~'); at != std::string::npos; at = text.find('~', at + 1)) {
    if (at > 0 && !support::is_line_break(text[at - 1])) return false;
  }
  for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1)) {
    if (at + 1 == text.size() || text[at + 1] != '\n') return false;
  }
  return true;
}

std::vector<std::uint32_t> line_tokens(const Document& document, PositionEncoding encoding,
                                       std::size_t first_line, std::size_t last_line) {
  const LineIndex& lines = document.lines();
  last_line = std::min(last_line, lines.line_count() - 1);
  if (first_line > last_line) return {};
  const std::size_t begin = lines.line_start(first_line);
  const std::size_t end =
      last_line + 1 < lines.line_count() ? lines.line_start(last_line + 1) : document.text().size();
  const bool independent_lines = lines_are_independent(document);
  if (!independent_lines) {
    return semantic_tokens(document, encoding, TextRange{{first_line, 0}, {last_line + 1, 0}});
  }
  std::vector<std::uint32_t> data =
      semantic_tokens(Document(document.text().substr(begin, end - begin), 0), encoding);
  if (!data.empty()) data[0] += static_cast<std::uint32_t>(first_line);
  return data;
}

const TokenCache::Line* TokenCache::find(std::uint64_t hash) const {
  const auto found =
      std::lower_bound(lines_.begin(), lines_.end(), Line{hash, 0, 0}, by_hash<Line, Line>);
  return found != lines_.end() && found->hash == hash ? &*found : nullptr;
}

const std::vector<std::uint32_t>& TokenCache::tokens(const Document& document,
                                                     PositionEncoding encoding) {
  const std::size_t count = document.lines().line_count();
  const bool independent_lines = lines_are_independent(document);
  std::vector<std::uint64_t> hashes(independent_lines ? count : 0);
  std::size_t missing = 0;
  for (std::size_t line = 0; line < hashes.size(); ++line) {
    hashes[line] = std::hash<std::string_view>{}(document.line_text(line));
    missing += find(hashes[line]) == nullptr ? 1 : 0;
  }

  std::vector<std::uint32_t> data;
  std::vector<Line> lines;
  lines.reserve(hashes.size());
  // A walk of its own costs more than the line's share of the whole document's.
  if (!independent_lines || encoding_ != encoding || missing > count / 16) {
    data = semantic_tokens(document, encoding);
    // Where each line's tokens begin: the line deltas add up to each token's line.
    std::size_t token = 0;
    std::size_t token_line = 0;
    for (std::size_t line = 0; line < hashes.size(); ++line) {
      const std::size_t begin = token;
      while (token < data.size() && token_line + data[token] == line) {
        token_line = line;
        token += numbers_per_token;
      }
      lines.push_back({hashes[line], begin, token - begin});
    }
  } else {
    data.reserve(data_.size() + numbers_per_token * 16);
    std::size_t last_token_line = 0;
    for (std::size_t line = 0; line < count; ++line) {
      const std::size_t begin = data.size();
      if (const Line* known = find(hashes[line])) {
        data.insert(data.end(), data_.begin() + static_cast<std::ptrdiff_t>(known->begin),
                    data_.begin() + static_cast<std::ptrdiff_t>(known->begin + known->size));
      } else {
        const std::vector<std::uint32_t> own =
            semantic_tokens(Document(std::string(document.line_text(line)), 0), encoding);
        data.insert(data.end(), own.begin(), own.end());
      }
      // A line's first token is placed from the last token's line; the others follow it.
      if (data.size() > begin) {
        data[begin] = static_cast<std::uint32_t>(line - last_token_line);
        last_token_line = line;
      }
      lines.push_back({hashes[line], begin, data.size() - begin});
    }
  }
  std::sort(lines.begin(), lines.end(), by_hash<Line, Line>);
  encoding_ = encoding;
  data_ = std::move(data);
  lines_ = std::move(lines);
  return data_;
}

}  // namespace zorvi::language_server

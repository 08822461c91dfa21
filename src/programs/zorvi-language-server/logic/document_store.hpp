// The documents the client has opened, by URI.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "logic/document.hpp"

namespace zorvi::language_server {

class DocumentStore {
 public:
  // Opens the document, replacing one already open under the same URI.
  Document& open(const std::string& uri, std::string text, std::int64_t version) {
    return documents_.insert_or_assign(uri, Document(std::move(text), version)).first->second;
  }
  // The open document, or nullptr.
  Document* find(const std::string& uri) {
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second;
  }
  // Whether a document was open under the URI.
  bool close(const std::string& uri) { return documents_.erase(uri) != 0; }

 private:
  std::unordered_map<std::string, Document> documents_;
};

}  // namespace zorvi::language_server

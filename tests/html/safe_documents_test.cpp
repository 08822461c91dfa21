// Runs the shared table of hostile documents through the compile pipeline: safe output must be
// the table's HTML exactly, and the format's own output must stay what compile gives.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "html/compile.hpp"

namespace zorvi::core {
namespace {

using support::Result;

// One row of the table: name appears in failure messages, source is compiled, and html is the
// exact text that safe output has to give.
struct SafeDocument {
  std::string name;
  std::string source;
  std::string html;
};

std::vector<SafeDocument> load_table() {
  std::ifstream file(ZORVI_SAFE_DOCUMENTS);
  // A file that is missing or malformed makes parse throw, and at() and get() throw on an absent
  // key or a wrong type, so a broken table fails the tests instead of looking like a short one.
  const nlohmann::json table = nlohmann::json::parse(file);
  std::vector<SafeDocument> documents;
  for (const nlohmann::json& entry : table.at("cases")) {
    documents.push_back({entry.at("name").get<std::string>(), entry.at("source").get<std::string>(),
                         entry.at("html").get<std::string>()});
  }
  return documents;
}

TEST(SafeDocuments, TableIsReadable) {
  const std::vector<SafeDocument> documents = load_table();
  // The other two tests loop over the table and would pass without checking anything if it were
  // empty.
  ASSERT_FALSE(documents.empty());
  for (std::size_t i = 0; i < documents.size(); ++i) {
    // Starting j at i + 1 compares each pair once. Names must differ because they are the only
    // clue to the row in the messages of the other tests.
    for (std::size_t j = i + 1; j < documents.size(); ++j)
      EXPECT_NE(documents[i].name, documents[j].name) << "two cases share a name";
  }
}

TEST(SafeDocuments, SafeOutputIsExactlyTheTable) {
  for (const SafeDocument& document : load_table()) {
    Result<std::string> html = compile(document.source, Output::safe);
    ASSERT_TRUE(html.ok()) << document.name << ": " << html.error();
    EXPECT_EQ(html.value(), document.html) << document.name;
  }
}

TEST(SafeDocuments, UnsafeOutputIsTheFormatsOwn) {
  for (const SafeDocument& document : load_table()) {
    // Calling compile without a mode must equal asking for Output::unsafe, which pins the default:
    // changing it would alter the output of callers that pass no mode.
    Result<std::string> expected = compile(document.source);
    Result<std::string> unsafe = compile(document.source, Output::unsafe);
    ASSERT_TRUE(expected.ok() && unsafe.ok()) << document.name;
    EXPECT_EQ(unsafe.value(), expected.value()) << document.name;
  }
}

}  // namespace
}  // namespace zorvi::core

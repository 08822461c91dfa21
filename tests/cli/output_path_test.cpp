// The derived output path: the file name's last extension becomes ".html", the directory part
// keeps its text except for separators and "." components at its end.
#include "programs/zorvi/output_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zorvi::cli {
namespace {

struct Derivation {
  const char* source;
  const char* expected;  // the derived path, or the error message
  bool fails = false;
};

constexpr const char* no_parent = "Could not get parent directory.";
constexpr const char* no_stem = "Could not get file stem format.";

const Derivation derivations[] = {
    {"notes.txt", "notes.html"},
    {"docs/notes.txt", "docs/notes.html"},
    {"docs//notes.txt", "docs/notes.html"},
    {"docs/./notes.txt", "docs/notes.html"},
    {"./notes.txt", "./notes.html"},
    {"/srv/site/a.b.txt", "/srv/site/a.b.html"},
    {"/notes.txt", "/notes.html"},
    {"a/../notes.txt", "a/../notes.html"},
    {"notes.tar.gz", "notes.tar.html"},
    {"README", "README.html"},
    {".profile", ".profile.html"},
    {".a.b", ".a.html"},
    {"name.", "name.html"},
    // Trailing separators and "." components do not count as the last component.
    {"docs/notes.txt/", "docs/notes.html"},
    {"docs/notes.txt/.", "docs/notes.html"},
    {"a/./", "a.html"},
    // Only the end of the parent is cleaned; repeated separators inside it stay as typed.
    {"/srv//site/./x.zv", "/srv//site/x.html"},
    {"//notes.txt", "/notes.html"},
    {"././/notes.txt", "./notes.html"},
    {"./a/./b.c", "./a/b.html"},
    {"notes.html", "notes.html"},
    {"dir.d/notes", "dir.d/notes.html"},
    {"é/ü.txt", "é/ü.html"},
    {"", no_parent, true},
    {"/", no_parent, true},
    {"//", no_parent, true},
    {"/.", no_parent, true},
    {"..", no_stem, true},
    {"a/..", no_stem, true},
    {"/..", no_stem, true},
    {".", no_stem, true},
    {"./", no_stem, true},
    {"./.", no_stem, true},
};

TEST(DefaultOutputPath, DerivesEveryTableRow) {
  for (const Derivation& row : derivations) {
    SCOPED_TRACE(std::string("source \"") + row.source + "\"");
    const auto derived = default_output_path(row.source);
    if (row.fails) {
      ASSERT_FALSE(derived.ok()) << derived.value();
      EXPECT_EQ(derived.error(), row.expected);
    } else {
      ASSERT_TRUE(derived.ok()) << derived.error();
      EXPECT_EQ(derived.value(), row.expected);
    }
  }
}

}  // namespace
}  // namespace zorvi::cli

// The zorvi command's arguments as it registers them with the argument library; the help text is
// built from this table, in its order. Also read by the argument fuzz check.
#pragma once

#include <string_view>

namespace zorvi::cli {

struct ArgumentSpec {
  std::string_view name;
  bool takes_data;
  std::string_view description;
};

// Registration order is the order the help text is built from.
inline constexpr ArgumentSpec program_arguments[] = {
    {"lint", true, "lints a Zorvi file"},
    {"build", true, "compiles a Zorvi file"},
    {"out", true, "the name of the output file"},
    {"help", false, "displays usage information"},
    {"version", false, "displays version information"},
};

}  // namespace zorvi::cli

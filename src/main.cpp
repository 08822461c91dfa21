// Process entry of the zorvi command: one run of the driver, one result line.
#include <string>
#include <vector>

#include "modules/cli/cli.hpp"
#include "modules/cli/report.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  return zorvi::cli::write_outcome(zorvi::cli::run_cli(arguments));
}

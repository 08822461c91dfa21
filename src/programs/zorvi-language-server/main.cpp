// zorvi-language-server: the Language Server Protocol over standard input and output.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "protocol/session.hpp"
#include "zorvi/zorvi.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
    std::printf("zorvi-language-server %s\n", ZORVI_VERSION_STRING);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: zorvi-language-server [--stdio]\n"
        "Speaks the Language Server Protocol on standard input and output; an editor starts it.\n");
    return 0;
  }
  // Clients that start servers over pipes often pass --stdio; it is what this server speaks.
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "--stdio") != 0) {
      std::fprintf(stderr, "zorvi-language-server: unknown argument \"%s\" (try --help)\n",
                   argv[index]);
      return 2;
    }
  }
  // A client that goes away must end the server through a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  // std::cin lives as long as the process, so the session shares it without owning it.
  return zorvi::language_server::protocol::run_session(
      std::shared_ptr<std::istream>(&std::cin, [](std::istream*) {}), std::cout);
}

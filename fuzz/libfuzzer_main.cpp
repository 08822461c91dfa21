// libFuzzer entry: hands each generated input to the harness's check and aborts on a broken
// property, so libFuzzer saves the input as a crash artifact.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto checked = zorvi::fuzz::check_input(input);
  if (!checked) {
    std::fprintf(stderr, "property broken: %s\n", checked.error().c_str());
    std::abort();
  }
  return 0;
}

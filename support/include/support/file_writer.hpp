// Writing bytes to an open descriptor in full, the one way the programs write: partial writes
// continue, interrupted ones are repeated, and a non-blocking descriptor is waited on until it
// takes more. Never prints; failures are values.
#pragma once

#include <string_view>

#include "support/result.hpp"

namespace support {

// Why a write stopped: the system's error number, or 0 when a write took no byte at all.
struct WriteFailure {
  int error_number = 0;
};

Result<void, WriteFailure> write_all(int descriptor, std::string_view bytes);

}  // namespace support

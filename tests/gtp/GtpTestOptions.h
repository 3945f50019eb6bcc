// Interpreter options for the tests: a small node table, since every
// boardsize allocates it and the sanitizer builds pay for every byte.
#pragma once

#include "CGtpEngine.h"

namespace kairo::testing {

inline gtp::Options GtpTestOptions() {
  gtp::Options options;
  options.MemoryMB = 16;
  return options;
}

}  // namespace kairo::testing

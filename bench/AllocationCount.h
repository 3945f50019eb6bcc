// Heap allocations of this benchmark program: its global operator new counts
// every call, so a benchmark can report allocations per iteration.
#pragma once

namespace kairo::bench {

// Calls of operator new since the program started.
long Allocations();

}  // namespace kairo::bench

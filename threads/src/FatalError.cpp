/*
 * Prints the failure and ends the process through exit, which still runs static destructors.
 */
#include "FatalError.h"

#include <cstdio>
#include <cstdlib>

namespace kairo {

void FatalError(const char* expression, const char* source, int line) {
  std::fprintf(stdout, "\nFatal error: %s\nFile: %s\nLine: %d\n", expression, source, line);
  std::fflush(stdout);
  std::exit(1);
}

}  // namespace kairo

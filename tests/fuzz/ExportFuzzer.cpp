// libFuzzer target: every input is a sequence of export calls (see
// ExportSequence.h); a failed check ends the run as a crash with its reason.
#include <cstdio>
#include <cstdlib>

#include "ExportSequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string failure = kairo::fuzz::RunExportSequence(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "export sequence check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}

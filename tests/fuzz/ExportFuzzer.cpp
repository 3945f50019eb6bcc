// libFuzzer target: every input is a sequence of export calls (see
// ExportSequence.h); a failed check ends the run as a crash with its reason.
// KAIRO_FUZZ_PLAYOUTS=0 skips the calls that run playouts (search, evaluation,
// final status), for long runs of many cheap inputs.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ExportSequence.h"

namespace {
bool Playouts = true;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* v = std::getenv("KAIRO_FUZZ_PLAYOUTS");
  Playouts = !(v && std::strcmp(v, "0") == 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string failure = kairo::fuzz::RunExportSequence(data, size, Playouts);
  if (!failure.empty()) {
    std::fprintf(stderr, "export sequence check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}

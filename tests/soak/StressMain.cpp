// kairo-stress: searches with host threads on the same game (StressRun.h).
// Usage: kairo-stress [SEARCHES [WIDTH [MAXTHREADS [SEED]]]]; default 10000
// searches on 9x9 with 1 to 4 worker threads, seed 1. Prints the counts and any failure; exits
// nonzero on failure. Meant for the ThreadSanitizer build (tools/stress.sh).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "StressRun.h"

int main(int argc, char** argv) {
  kairo::stress::StressOptions o;
  o.Searches = argc > 1 ? std::atoi(argv[1]) : 10000;
  o.Width = argc > 2 ? std::atoi(argv[2]) : 9;
  o.MaxThreads = argc > 3 ? std::atoi(argv[3]) : 4;
  o.Seed = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1;
  o.TimeoutSeconds = 3600;
  auto start = std::chrono::steady_clock::now();
  kairo::stress::StressResult r = kairo::stress::RunStress(o);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("stress %dx%d: %d searches (1 to %d threads), %d moves played, %d taken back, "
              "%d left in the record, %.1f s\n",
              o.Width, o.Width, r.Searches, o.MaxThreads, r.Played, r.Undone, r.RecordEntries, seconds);
  for (const std::string& f : r.Failures) std::printf("FAIL: %s\n", f.c_str());
  std::printf("%d passed, %d failed\n", r.Failures.empty() ? 1 : 0, r.Failures.empty() ? 0 : 1);
  return r.Failures.empty() ? 0 : 1;
}

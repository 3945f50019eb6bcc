// Searched playouts per second of KR_SelectMove (1 and 8 threads, a fixed
// playout budget from an opening position off the book), a whole-board read
// through KR_GetStone, and the start-up time of loading the library plus
// KR_Initialize.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include "CEngine.h"
#include "KRExports.h"

namespace {

using namespace KR_NS;

void BM_SelectMove(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  KR_NS::KR_Initialize();
  KR_NS::KR_SetMemorySize(1000000, false);
  int64_t playouts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KR_NS::KR_NewGame();
    KR_NS::KR_SetKomi(13);
    KR_NS::KR_PlayMove(Point(1, 1));  // off the 9x9 opening book
    state.ResumeTiming();
    // About 20,000 playouts for the move (the budget planner's share).
    KR_NS::KR_SelectMove(N == 9 ? 620000 : N == 13 ? 1220000 : 4800000, 0, 0, 0, threads);
    playouts += Engine->Player.LastPlayouts;
  }
  state.counters["playouts/s"] =
      benchmark::Counter(static_cast<double>(playouts), benchmark::Counter::kIsRate);
  KR_NS::KR_Destroy();
}
BENCHMARK(BM_SelectMove)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a host's redraw costs: KR_GetStone of every point, each call taking
// and releasing the instance lock.
void BM_GetStoneWholeBoard(benchmark::State& state) {
  KR_NS::KR_Initialize();
  KR_NS::KR_PlayMove(Point(3, 3));
  for (auto _ : state) {
    int sum = 0;
    for (int p = 0; p < P; ++p) sum += KR_NS::KR_GetStone(p);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * P);
  KR_NS::KR_Destroy();
}
BENCHMARK(BM_GetStoneWholeBoard);

#if KR_N == 19
// dlopen runs the library's static initialisers (row, key and pattern tables)
// and KR_Initialize makes the three engine instances.
void BM_LoadAndInitialize(benchmark::State& state) {
  for (auto _ : state) {
    void* library = dlopen(KAIRO_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      state.SkipWithError(dlerror());
      return;
    }
    auto initialize = reinterpret_cast<void (*)()>(dlsym(library, "KR_Initialize"));
    auto destroy = reinterpret_cast<void (*)()>(dlsym(library, "KR_Destroy"));
    initialize();
    state.PauseTiming();
    destroy();
    dlclose(library);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadAndInitialize)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

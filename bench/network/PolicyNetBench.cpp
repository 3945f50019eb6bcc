// One evaluation of the built-in policy network on a middle-game position of
// this size (the input codes included), on one thread; beside it the gamma
// strengths of the same position, the priors the network replaces.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCount.h"
#include "BenchPositions.h"
#include "features/CPatternPlayer.h"
#include "network/CPolicyNet.h"

namespace {

using namespace KR_NS;

void BM_PolicyNetEvaluate(benchmark::State& state) {
  std::unique_ptr<CPolicyNet> net(new CPolicyNet());
  if (!net->Available()) {
    state.SkipWithError("no policy network built in");
    return;
  }
  const auto position = bench::MiddleGame();
  float logits[P];
  const long allocationsBefore = kairo::bench::Allocations();
  for (auto _ : state) {
    net->Evaluate(position->board, logits);
    benchmark::DoNotOptimize(logits);
  }
  state.counters["allocs/eval"] =
      static_cast<double>(kairo::bench::Allocations() - allocationsBefore) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_PolicyNetEvaluate)->Unit(benchmark::kMillisecond);

void BM_GammaStrengths(benchmark::State& state) {
  const auto position = bench::MiddleGame();
  std::unique_ptr<CPatternPlayer> player(new CPatternPlayer());
  for (auto _ : state) {
    player->GetMoveStrengths(position->board);
    benchmark::DoNotOptimize(player->Strengths);
  }
}
BENCHMARK(BM_GammaStrengths)->Unit(benchmark::kMillisecond);

}  // namespace

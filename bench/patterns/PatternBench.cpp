// Geometric pattern hashing and lookup for every empty point of a
// middle-game position (stones on about 45% of the board).
#include <benchmark/benchmark.h>

#include <vector>

#include "DiagramBoard.h"
#include "HandTable.h"
#include "patterns/PatternHash.h"
#include "patterns/PatternTables.h"

namespace {

using namespace KR_NS;

struct MiddleGame {
  std::unique_ptr<CBoard> Board = RandomDiagramBoard(2024, A * 45 / 100);
  std::vector<int> Empty;
  MiddleGame() {
    for (int p = P - 1; p >= 0; --p)
      if (Board->tBoard[p] == EMPTY) Empty.push_back(p);
  }
};

void Report(benchmark::State& state, const MiddleGame& g) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g.Empty.size()));
  state.counters["points"] = static_cast<double>(g.Empty.size());
}

// Hashes of all twelve sizes: 140 key reads per point on an open board.
void BM_PatternHashesAllSizes(benchmark::State& state) {
  MiddleGame g;
  uint64_t hashes[RingCount];
  for (auto _ : state)
    for (int p : g.Empty) {
      PatternHashes(*g.Board, p, hashes);
      benchmark::DoNotOptimize(hashes);
    }
  Report(state, g);
}
BENCHMARK(BM_PatternHashesAllSizes);

// The feature search with every size of every point present: twelve
// lookups per point in tables of the learned sizes.
void BM_GeometricPatternsAllFound(benchmark::State& state) {
  MiddleGame g;
  std::vector<kairo::HandTable> tables;
  for (int k = 0; k < RingCount; ++k) tables.emplace_back(kairo::GeometricTableShapes[k].Mask, 16);
  for (int p : g.Empty) {
    uint64_t hashes[RingCount];
    PatternHashes(*g.Board, p, hashes);
    for (int k = 0; k < RingCount; ++k) tables[k].Insert(hashes[k], 1);
  }
  for (int k = 0; k < RingCount; ++k) tables[k].AttachTo(kairo::GeometricTables[k]);
  int indices[RingCount];
  int found = 0;
  for (auto _ : state)
    for (int p : g.Empty) found += GeometricPatterns(*g.Board, p, indices);
  benchmark::DoNotOptimize(found);
  kairo::AttachLearnedTables();
  Report(state, g);
}
BENCHMARK(BM_GeometricPatternsAllFound);

// The playout policy's local pattern factor against the learned tables.
void BM_PlayoutPatternWeight(benchmark::State& state) {
  kairo::AttachLearnedTables();
  MiddleGame g;
  float total = 0;
  for (auto _ : state)
    for (int p : g.Empty) total += PlayoutPatternWeight(*g.Board, p);
  benchmark::DoNotOptimize(total);
  Report(state, g);
}
BENCHMARK(BM_PlayoutPatternWeight);

}  // namespace

// Scoring a finished playout position under both rules, and the formal
// territory of the same position.
#include <benchmark/benchmark.h>

#include <memory>

#include "playout/CFormalTerritory.h"
#include "FinishedGame.h"
#include "board/Score.h"

namespace {

using namespace KR_NS;

// A finished game with komi 7.5.
struct FinishedGame {
  std::unique_ptr<OwnedBoard> game = FinishedRandomGame(2024);
  CBoard* board = &game->board;
  FinishedGame() { board->Komi = 15; }
};

void BM_AreaScore(benchmark::State& state) {
  FinishedGame g;
  for (auto _ : state) benchmark::DoNotOptimize(AreaScore(*g.board));
}
BENCHMARK(BM_AreaScore);

void BM_TerritoryScore(benchmark::State& state) {
  FinishedGame g;
  for (auto _ : state) benchmark::DoNotOptimize(TerritoryScore(*g.board));
}
BENCHMARK(BM_TerritoryScore);

// One analysis per position, as the tree does when it creates a node.
void BM_FormalTerritory(benchmark::State& state) {
  FinishedGame g;
  for (auto _ : state) {
    auto ft = std::make_unique<CFormalTerritory>(*g.board);
    ft->Run();
    benchmark::DoNotOptimize(ft->Territory);
  }
}
BENCHMARK(BM_FormalTerritory);

}  // namespace

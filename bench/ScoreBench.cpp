// Scoring a finished playout position under both rules, and the formal
// territory of the same position.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "CFormalTerritory.h"
#include "Score.h"

namespace {

using namespace KR_NS;

// A finished game: both sides play random legal moves outside their own
// single-point eyes until two passes in a row.
struct FinishedGame {
  std::unique_ptr<History> history = std::make_unique<History>();
  std::unique_ptr<CBoard> board = std::make_unique<CBoard>();
  FinishedGame() {
    board->AttachHistory(history.get());
    std::mt19937 rng(2024);
    std::vector<int> candidates;
    for (int passes = 0; passes < 2;) {
      int own = ColourOfSide(board->ToMove);
      candidates.clear();
      for (int p = P - 1; p >= 0; --p)
        if (OnBoard(p) && board->tBoard[p] == EMPTY && Owner(*board, p) != own)
          candidates.push_back(p);
      int move = PASS;
      while (!candidates.empty()) {
        size_t i = rng() % candidates.size();
        if (board->Play(candidates[i], 0)) {
          move = candidates[i];
          break;
        }
        candidates[i] = candidates.back();
        candidates.pop_back();
      }
      if (move == PASS) board->Play(PASS, 0);
      passes = move == PASS ? passes + 1 : 0;
    }
    board->Komi = 15;
  }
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

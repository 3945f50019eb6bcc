// The territory player: the final status of a finished position (one run of
// 100 playouts and the status) and the territory-greedy move (up to two
// selecting runs and three status computations), on a finished random game
// and, on 19x19, on the final position of a recorded game.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "territory/CTerritoryPlayer.h"
#include "FinishedGame.h"
#include "GameReplay.h"

namespace {

using namespace KR_NS;

// Position 0: a finished random game; 1: the final position of the first
// recorded game (19x19 only). Null when there is none.
std::unique_ptr<OwnedBoard> Position(int which) {
  if (which == 0) {
    std::unique_ptr<OwnedBoard> game = FinishedRandomGame(2024);
    game->board.Komi = 13;
    game->board.Japanese = true;
    return game;
  }
  std::vector<kairo::sgf::Game> games;
  std::string error;
  if (N != 19 || !ReadGameLines(KAIRO_SHARED_DIR "/data/sgf19/train-01.sgf", 1, 1, games, error) ||
      games.empty())
    return nullptr;
  std::unique_ptr<OwnedBoard> game = ReplayGame(games[0], games[0].Moves.size() + 1, error);
  if (game) game->board.Japanese = true;
  return game;
}

void BM_ComputeFinalStatus(benchmark::State& state) {
  std::unique_ptr<OwnedBoard> position = Position(static_cast<int>(state.range(0)));
  if (!position) {
    state.SkipWithError("no recorded game for this size");
    return;
  }
  auto player = std::make_unique<CTerritoryPlayer>();
  std::vector<int> status(P);
  for (auto _ : state) {
    player->Seed(0);
    benchmark::DoNotOptimize(player->ComputeFinalStatus(position->board, status.data()));
  }
}
BENCHMARK(BM_ComputeFinalStatus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TerritoryGreedyMove(benchmark::State& state) {
  std::unique_ptr<OwnedBoard> position = Position(static_cast<int>(state.range(0)));
  if (!position) {
    state.SkipWithError("no recorded game for this size");
    return;
  }
  auto player = std::make_unique<CTerritoryPlayer>();
  auto work = std::make_unique<CBoard>();
  for (auto _ : state) {
    *work = position->board;
    player->Seed(0);
    benchmark::DoNotOptimize(player->GenerateMove(*work));
  }
}
BENCHMARK(BM_TerritoryGreedyMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

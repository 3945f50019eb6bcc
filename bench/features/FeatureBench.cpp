// Move strengths of the pattern player on middle-game positions of real
// 19x19 games: the feature context (trial plays, ladder readings, formal
// territory, pattern search) and the 25 features of every empty point.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "features/CFeatureContext.h"
#include "features/CPatternPlayer.h"
#include "GameReplay.h"
#include "HandTable.h"
#include "patterns/PatternHash.h"
#include "patterns/PatternTables.h"

namespace {

using namespace KR_NS;

// Positions after moves 60, 90, ..., 180 of the first games of the first
// training collection; empty when the records are absent or of another size.
const std::vector<std::unique_ptr<ReplayedPosition>>& MiddleGames() {
  static const auto positions = [] {
    std::vector<std::unique_ptr<ReplayedPosition>> result;
    std::vector<kairo::sgf::Game> games;
    std::string error;
    if (!ReadGameLines(std::string(KAIRO_SHARED_DIR) + "/data/sgf19/train-01.sgf", 0, 20, games,
                       error))
      return result;
    for (const kairo::sgf::Game& game : games)
      for (int move = 61; move <= 181 && move <= static_cast<int>(game.Moves.size()); move += 30)
        if (auto position = ReplayGame(game, move, error)) result.push_back(std::move(position));
    return result;
  }();
  return positions;
}

bool Ready(benchmark::State& state) {
  if (!MiddleGames().empty()) return true;
  state.SkipWithError("no 19x19 game records for this size build");
  return false;
}

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations());
  state.counters["positions"] = static_cast<double>(MiddleGames().size());
}

// Every iteration rates all moves of the next position.
void BM_GetMoveStrengths(benchmark::State& state) {
  if (!Ready(state)) return;
  kairo::AttachLearnedTables();
  const auto& positions = MiddleGames();
  std::unique_ptr<CPatternPlayer> player(new CPatternPlayer());
  size_t i = 0;
  const long allocationsBefore = kairo::bench::Allocations();
  for (auto _ : state) {
    player->GetMoveStrengths(positions[i]->board);
    benchmark::DoNotOptimize(player->TotalStrength);
    if (++i == positions.size()) i = 0;
  }
  Report(state);
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(kairo::bench::Allocations() - allocationsBefore) /
      static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GetMoveStrengths)->Unit(benchmark::kMicrosecond);

// The context alone.
void BM_FeatureContext(benchmark::State& state) {
  if (!Ready(state)) return;
  kairo::AttachLearnedTables();
  const auto& positions = MiddleGames();
  size_t i = 0;
  for (auto _ : state) {
    const CFeatureContext context(positions[i]->board);
    benchmark::DoNotOptimize(context.Capture[0]);
    if (++i == positions.size()) i = 0;
  }
  Report(state);
}
BENCHMARK(BM_FeatureContext)->Unit(benchmark::kMicrosecond);

// The strengths with every pattern of every size present in the geometric
// tables (hand-built tables holding the patterns of all the positions): the
// most the pattern search can cost once the tables are trained.
void BM_GetMoveStrengthsAllPatternsFound(benchmark::State& state) {
  if (!Ready(state)) return;
  const auto& positions = MiddleGames();
  std::vector<kairo::HandTable> tables;
  for (int k = 0; k < RingCount; ++k)
    tables.emplace_back(kairo::GeometricTableShapes[k].Mask, 16);
  for (const auto& position : positions)
    for (int p = 0; p < P; ++p) {
      if (position->board.tBoard[p] != EMPTY) continue;
      uint64_t hashes[RingCount];
      PatternHashes(position->board, p, hashes);
      for (int k = 0; k < RingCount; ++k) tables[k].Insert(hashes[k], 1);
    }
  for (int k = 0; k < RingCount; ++k) tables[k].AttachTo(kairo::GeometricTables[k]);
  std::unique_ptr<CPatternPlayer> player(new CPatternPlayer());
  size_t i = 0;
  for (auto _ : state) {
    player->GetMoveStrengths(positions[i]->board);
    benchmark::DoNotOptimize(player->TotalStrength);
    if (++i == positions.size()) i = 0;
  }
  kairo::AttachLearnedTables();
  Report(state);
}
BENCHMARK(BM_GetMoveStrengthsAllPatternsFound)->Unit(benchmark::kMicrosecond);

}  // namespace

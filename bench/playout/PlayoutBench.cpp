// Playouts per second on one thread, from the empty board and from a
// middle-game position, with the heap allocations counted during the timed
// loop (the global operator new of this program counts every call).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCount.h"
#include "BenchPositions.h"
#include "board/CBoard.h"
#include "playout/CRandomPlayer.h"
#include "OwnedBoard.h"

namespace {

using namespace KR_NS;

using KR_NS::bench::EmptyBoard;
using KR_NS::bench::MiddleGame;

void RunPlayouts(benchmark::State& state, const CBoard& start) {
  auto b = std::make_unique<CBoard>();
  CRandomPlayer player;
  int64_t moves = 0;
  const long allocationsBefore = kairo::bench::Allocations();
  for (auto _ : state) {
    *b = start;
    player.PlayToEnd(*b);
    moves += b->MoveCount - start.MoveCount;
  }
  const long allocations = kairo::bench::Allocations() - allocationsBefore;
  const double playouts = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["playouts/s"] = benchmark::Counter(playouts, benchmark::Counter::kIsRate);
  state.counters["stones/playout"] = benchmark::Counter(static_cast<double>(moves) / playouts);
  state.counters["allocs/playout"] = benchmark::Counter(static_cast<double>(allocations) / playouts);
}

void BM_PlayoutFromEmptyBoard(benchmark::State& state) {
  auto o = EmptyBoard();
  RunPlayouts(state, o->board);
}
BENCHMARK(BM_PlayoutFromEmptyBoard);

void BM_PlayoutFromMiddleGame(benchmark::State& state) {
  auto o = MiddleGame();
  RunPlayouts(state, o->board);
}
BENCHMARK(BM_PlayoutFromMiddleGame);

}  // namespace

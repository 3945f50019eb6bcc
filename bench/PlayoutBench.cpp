// Playouts per second on one thread, from the empty board and from a
// middle-game position, with the heap allocations counted during the timed
// loop (the global operator new of this program counts every call).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "CBoard.h"
#include "CRandomPlayer.h"
#include "OwnedBoard.h"

namespace {

std::atomic<long> Allocations{0};

}  // namespace

// The replacements pair malloc with free; GCC cannot see that through them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace KR_NS;

using Owned = OwnedBoard;

std::unique_ptr<Owned> EmptyBoard() {
  auto o = std::make_unique<Owned>();
  o->board.Komi = 13;
  return o;
}

// The policy's own game from the empty board, stopped at a third of the board.
std::unique_ptr<Owned> MiddleGame() {
  auto o = EmptyBoard();
  CRandomPlayer player;
  player.Seed(11);
  while (o->board.MoveCount < A / 3) player.GenerateMove(o->board);
  o->board.Passes = 0;
  return o;
}

void RunPlayouts(benchmark::State& state, const CBoard& start) {
  auto b = std::make_unique<CBoard>();
  CRandomPlayer player;
  int64_t moves = 0;
  const long allocationsBefore = Allocations.load();
  for (auto _ : state) {
    *b = start;
    player.PlayToEnd(*b);
    moves += b->MoveCount - start.MoveCount;
  }
  const long allocations = Allocations.load() - allocationsBefore;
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

// Searched playouts per second on one thread: descents through the node
// store from a root made as the search driver makes it, each ending in a
// playout, with a table large enough for the whole run. Allocations other
// than node records are counted per playout (they should be none).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCount.h"
#include "BenchPositions.h"
#include "board/CBoard.h"
#include "search/CMCTree.h"
#include "playout/CRandomPlayer.h"
#include "DescentLoop.h"
#include "search/MCDescend.h"
#include "OwnedBoard.h"
#include "patterns/PatternTables.h"

namespace {

using namespace KR_NS;

using KR_NS::bench::EmptyBoard;
using KR_NS::bench::MiddleGame;

void RunSearch(benchmark::State& state, CBoard& root) {
  kairo::AttachLearnedTables();
  auto tree = std::make_unique<CMCTree>();
  tree->Clear(1 << 21);
  MakeRoot(*tree, root);
  CRandomPlayer policy;
  auto copy = std::make_unique<DescentBoard>(root);
  auto start = std::make_unique<CBoard>(copy->board);
  for (int side = 0; side < 2; ++side)
    for (int p = 0; p < P; ++p) start->tFirstCode[side][p] = -1;
  const int recordsBefore = tree->UsedNodes() + tree->FreeNodes();
  const long allocationsBefore = kairo::bench::Allocations();
  for (auto _ : state) {
    copy->board = *start;
    Descend(*tree, policy, 0, copy->board, nullptr);
  }
  const long records = tree->UsedNodes() + tree->FreeNodes() - recordsBefore;
  const long allocations = kairo::bench::Allocations() - allocationsBefore - records;
  const double playouts = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["playouts/s"] = benchmark::Counter(playouts, benchmark::Counter::kIsRate);
  state.counters["nodes/playout"] = benchmark::Counter(static_cast<double>(records) / playouts);
  state.counters["allocs/playout"] = benchmark::Counter(static_cast<double>(allocations) / playouts);
  state.counters["failures"] = static_cast<double>(tree->Failures.load());
}

void BM_SearchFromEmptyBoard(benchmark::State& state) {
  auto o = EmptyBoard();
  RunSearch(state, o->board);
}
BENCHMARK(BM_SearchFromEmptyBoard)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

void BM_SearchFromMiddleGame(benchmark::State& state) {
  auto o = MiddleGame();
  RunSearch(state, o->board);
}
BENCHMARK(BM_SearchFromMiddleGame)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

}  // namespace

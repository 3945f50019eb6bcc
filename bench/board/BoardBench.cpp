// Speed of the position: a stone move and its take-back in a middle-game
// position, a board copy, and whole random games drawn from the playout
// weights as the playout policy draws them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/CBoard.h"
#include "OwnedBoard.h"

namespace {

using namespace KR_NS;

using Owned = OwnedBoard;

std::unique_ptr<Owned> NewBoard() { return std::make_unique<Owned>(); }

// Draws a point in proportion to the side to move's weights; 0 when none.
int Draw(const CBoard& b, CRandom& random) {
  const WeightBlock& w = b.Weights[b.ToMove];
  if (w.WeightTotal <= 0) return 0;
  int r = static_cast<int>(random.Below(static_cast<uint32_t>(w.WeightTotal)));
  int y = 0;
  while (r >= w.tRowWeight[y]) r -= w.tRowWeight[y++];
  int p = Point(1, y + 1);
  while (r >= w.tPointWeight[p]) r -= w.tPointWeight[p++];
  return p;
}

// One playout-like move: draw, refuse-and-zero, redraw; restore the refused
// points' weights afterwards. Returns the move (0 for a pass).
int PlayoutMove(CBoard& b, CRandom& random) {
  int refused[A];
  int refusals = 0;
  int move = 0;
  for (;;) {
    const int p = Draw(b, random);
    if (p == 0) {
      b.Play(PASS, 0);
      break;
    }
    if (b.Play(p, 0)) {
      move = p;
      break;
    }
    refused[refusals++] = p;
    b.ZeroWeight(b.ToMove + 1, p);
  }
  for (int i = refusals - 1; i >= 0; --i)
    if (b.tBoard[refused[i]] == EMPTY) b.UpdateWeights(refused[i]);
  return move;
}

// A middle-game position: a random game played to about a third of the board.
std::unique_ptr<Owned> MiddleGame() {
  auto o = NewBoard();
  CRandom random(1);
  while (o->board.MoveCount < A / 3) PlayoutMove(o->board, random);
  return o;
}

void BM_PlayStoneUndoStone(benchmark::State& state) {
  auto o = MiddleGame();
  CBoard& b = o->board;
  std::vector<int> legal;
  for (int p = 0; p < P; ++p) {
    if (b.tBoard[p] != EMPTY) continue;
    CBoard copy = b;
    if (copy.PlayStone(p, 0) == p) legal.push_back(p);
  }
  size_t i = 0;
  for (auto _ : state) {
    const int p = legal[i];
    i = i + 1 == legal.size() ? 0 : i + 1;
    benchmark::DoNotOptimize(b.PlayStone(p, 0));
    b.UndoStone();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayStoneUndoStone);

void BM_BoardCopy(benchmark::State& state) {
  auto o = MiddleGame();
  auto copy = std::make_unique<CBoard>();
  for (auto _ : state) {
    *copy = o->board;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(CBoard)));
}
BENCHMARK(BM_BoardCopy);

// Whole games from the empty board until two passes, each on a fresh copy.
void BM_RandomGame(benchmark::State& state) {
  auto root = NewBoard();
  auto b = std::make_unique<CBoard>();
  CRandom random(7);
  int64_t moves = 0;
  for (auto _ : state) {
    *b = root->board;
    while (b->Passes < 2 && b->MoveCount < H - 1) {
      PlayoutMove(*b, random);
      ++moves;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
  state.counters["moves/game"] = benchmark::Counter(static_cast<double>(moves) / state.iterations());
}
BENCHMARK(BM_RandomGame);

}  // namespace

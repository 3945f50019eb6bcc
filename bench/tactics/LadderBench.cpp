// Speed of the tactical readers: ladders of several lengths, and the two- and
// three-liberty readers over the strings of random middle-game positions.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "board/CBoard.h"
#include "tactics/LadderRead.h"
#include "tactics/Tactics.h"
#include "OwnedBoard.h"

namespace {

using namespace KR_NS;

struct Owner : OwnedBoard {
  void Put(int colour, int p) {
    if (board.ToMove != colour - 1) board.Play(PASS, AllowRepetition);
    board.Play(p, AllowRepetition);
  }
};

// White at (k, k) with Black north, east and south-east of it: Black's atari
// from the west drives it diagonally into the lower left corner, about 4k moves.
std::unique_ptr<Owner> Staircase(int k) {
  auto owner = std::make_unique<Owner>();
  owner->Put(BLACK, Point(k, k + 1));
  owner->Put(BLACK, Point(k + 1, k));
  owner->Put(BLACK, Point(k + 1, k - 1));
  owner->Put(WHITE, Point(k, k));
  if (owner->board.ToMove != 0) owner->board.Play(PASS, AllowRepetition);
  return owner;
}

void BM_LadderCaptured(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  auto owner = Staircase(k);
  LadderRead record;
  for (auto _ : state) {
    ReadLadder(record, owner->board, Point(k, k));
    benchmark::DoNotOptimize(record.Result);
  }
  if (record.Result != LadderCaptured) state.SkipWithError("the ladder did not work");
  state.counters["moves"] = record.Moves;
}
BENCHMARK(BM_LadderCaptured)->Arg(5)->Arg(N - 2);

// The same ladder with a white breaker on its path near the corner.
void BM_LadderBroken(benchmark::State& state) {
  const int k = N - 2;
  auto owner = Staircase(k);
  owner->Put(WHITE, Point(2, 3));
  if (owner->board.ToMove != 0) owner->board.Play(PASS, AllowRepetition);
  LadderRead record;
  for (auto _ : state) {
    ReadLadder(record, owner->board, Point(k, k));
    benchmark::DoNotOptimize(record.Result);
  }
  if (record.Result == LadderCaptured) state.SkipWithError("the breaker did not work");
  state.counters["moves"] = record.Moves;
}
BENCHMARK(BM_LadderBroken);

// Positions after 60% of a board's points were played at random.
std::vector<std::unique_ptr<Owner>> MiddleGames(int count) {
  std::vector<std::unique_ptr<Owner>> games;
  std::mt19937 rng(7);
  for (int g = 0; g < count; ++g) {
    auto owner = std::make_unique<Owner>();
    for (int m = 0; m < A * 6 / 10; ++m) {
      for (int tries = 0; tries < 50; ++tries) {
        const int p = Point(1 + static_cast<int>(rng() % N), 1 + static_cast<int>(rng() % N));
        if (owner->board.Play(p, 0) == p) break;
      }
    }
    games.push_back(std::move(owner));
  }
  return games;
}

enum class Reader { TwoLib, ThreeLib, Ladder };

// Every string with the given liberties in the sample, once per iteration;
// items are strings read.
void RunReader(benchmark::State& state, Reader reader, int libs) {
  auto games = MiddleGames(16);
  std::vector<std::pair<CBoard*, int>> strings;
  for (auto& g : games) {
    CBoard& b = g->board;
    for (int p = 0; p < P; ++p)
      if ((b.tBoard[p] == BLACK || b.tBoard[p] == WHITE) && b.tString[p] == p && b.tLibs[p] == libs)
        strings.emplace_back(&b, p);
  }
  LadderRead record;
  for (auto _ : state) {
    for (auto& [b, s] : strings) {
      switch (reader) {
        case Reader::TwoLib:
          benchmark::DoNotOptimize(ReadTwoLib(*b, s, 0));
          break;
        case Reader::ThreeLib:
          benchmark::DoNotOptimize(ReadThreeLib(*b, s, 0));
          break;
        case Reader::Ladder:
          ReadLadder(record, *b, s);
          benchmark::DoNotOptimize(record.Result);
          break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(strings.size()));
}

void BM_ReadTwoLib(benchmark::State& state) { RunReader(state, Reader::TwoLib, 2); }
void BM_ReadThreeLib(benchmark::State& state) { RunReader(state, Reader::ThreeLib, 3); }
// Ladder readings as the move features make them, of strings in atari and
// of two-liberty strings.
void BM_ReadLadder(benchmark::State& state) {
  RunReader(state, Reader::Ladder, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ReadTwoLib);
BENCHMARK(BM_ReadThreeLib);
BENCHMARK(BM_ReadLadder)->Arg(1)->Arg(2);

}  // namespace

// Long random games on every board size, with the from-scratch checker run
// after every move and every refused attempt, refused moves compared with
// the position before them, and every stone move taken back and replayed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "BoardChecker.h"
#include "TestScale.h"
#include "BoardFixture.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;

// Game count per shard: 125 (eight shards per size), ten times more with
// KAIRO_HEAVY=1, an eighth under the sanitizers.
int GamesPerShard() { return kairo::testing::Scaled(125, 1250); }

struct Stats {
  long moves = 0, passes = 0, captures = 0, kos = 0, suicides = 0, repetitions = 0, undos = 0, quiet = 0;
};

// Differences between two positions in the fields a refusal or a take-back
// must leave as they were. The weights of the points in skip (for side
// skipSide) may differ, and the weight totals and row sums by as much; the
// ids of strings of colour renumbered that touch point near may differ too
// (a take-back rebuilds those).
std::string Differences(const CBoard& want, const CBoard& got, const int* skip, int skips,
                        int skipSide, int renumbered, int near) {
  std::string out;
  auto field = [&](bool same, const char* name) {
    if (!same) out += std::string(name) + " differs\n";
  };
  auto at = [&](const char* what, int p) { out += std::string(what) + " at " + PointText(p) + "\n"; };
  field(std::memcmp(want.tBoard, got.tBoard, sizeof want.tBoard) == 0, "tBoard");
  field(want.ToMove == got.ToMove, "ToMove");
  field(want.Passes == got.Passes, "Passes");
  field(want.StoneHash == got.StoneHash, "StoneHash");
  field(want.Empties == got.Empties, "Empties");
  field(want.MoveCount == got.MoveCount, "MoveCount");
  field(want.tPrisoners[0] == got.tPrisoners[0] && want.tPrisoners[1] == got.tPrisoners[1], "tPrisoners");
  field(want.PreviousMoves[0] == got.PreviousMoves[0] && want.PreviousMoves[1] == got.PreviousMoves[1],
        "PreviousMoves");
  field(std::memcmp(want.tFirstCode, got.tFirstCode, sizeof want.tFirstCode) == 0, "tFirstCode");
  bool skipped[P] = {};
  for (int i = 0; i < skips; ++i) skipped[skip[i]] = true;
  const bool sameWeights = std::memcmp(want.Weights, got.Weights, sizeof want.Weights) == 0;
  for (int side = 0; side < 2 && !sameWeights; ++side) {
    const WeightBlock &a = want.Weights[side], &b = got.Weights[side];
    long long total = a.WeightTotal, rows[N];
    for (int r = 0; r < N; ++r) rows[r] = a.tRowWeight[r];
    for (int p = 0; p < P; ++p) {
      if (side == skipSide && skipped[p]) {
        const int d = b.tPointWeight[p] - a.tPointWeight[p];
        total += d;
        rows[row(p)] += d;
      } else if (a.tPointWeight[p] != b.tPointWeight[p]) {
        at(side ? "white weight" : "black weight", p);
      }
    }
    field(total == b.WeightTotal, "WeightTotal");
    for (int r = 0; r < N; ++r) field(rows[r] == b.tRowWeight[r], "tRowWeight");
  }
  int rebuilt[4] = {0, 0, 0, 0};
  if (renumbered != 0)
    for (int i = 0; i < 4; ++i)
      if (want.tBoard[near + Dir4[i]] == renumbered) rebuilt[i] = want.tString[near + Dir4[i]];
  for (int p = 0; p < P; ++p) {
    if (!OnBoard(p)) continue;
    if (want.tShapeCode[p] != got.tShapeCode[p]) at("tShapeCode", p);
    const int c = want.tBoard[p];
    if (c != BLACK && c != WHITE) continue;
    const int a = want.tString[p], b = got.tString[p];
    const bool renumberedHere =
        c == renumbered && (a == rebuilt[0] || a == rebuilt[1] || a == rebuilt[2] || a == rebuilt[3]);
    if (!renumberedHere && a != b) at("tString", p);
    if (want.tLibs[a] != got.tLibs[b] || want.tStones[a] != got.tStones[b]) at("string record", p);
    if (want.tLibs[a] == 1 && want.tAtariLib[a] != got.tAtariLib[b]) at("tAtariLib", p);
  }
  return out;
}

std::string Text(const CBoard& b) {
  std::ostringstream out;
  b.Dump(out);
  return out.str();
}

void PlayRandomGames(uint32_t firstSeed, int games, Stats& stats) {
  auto t = TestBoard::Make();
  auto saved = std::make_unique<CBoard>();
  auto played = std::make_unique<CBoard>();
  auto trial = std::make_unique<CBoard>();
  CBoard& b = t->board;
  int candidates[P];
  for (int g = 0; g < games; ++g) {
    const uint32_t seed = firstSeed + g;
    RandomMover mover(seed);
    b.Clear();
    b.Komi = 13;
    int forcedPasses = 0;
    for (int turn = 0; turn < 4 * A && forcedPasses < 2; ++turn) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " turn " + std::to_string(turn));
      if (mover.random.Below(100) < static_cast<uint32_t>(mover.passPercent)) {
        ASSERT_EQ(b.Play(PASS, 0), 1);
        ++stats.passes;
        forcedPasses = 0;
        ASSERT_EQ(CheckBoard(b), "");
        continue;
      }
      const int n = mover.Candidates(b, candidates);
      int move = PASS;
      for (int i = 0; i < n && move == PASS; ++i) {
        const int p = candidates[i];
        *saved = b;
        // A move the board calls quiet is played, captures nothing and gives
        // the key that was foretold.
        uint64_t quietKey = 0;
        const bool quiet = saved->KeyAfterQuietMove(p, quietKey);
        const int r = b.Play(p, 0);
        if (quiet) {
          ASSERT_EQ(r, p) << "quiet move " << PointText(p) << " refused";
          ASSERT_EQ(b.CapturedStones, 0);
          ASSERT_EQ(b.PositionKey(), quietKey) << "key after " << PointText(p);
          ++stats.quiet;
        }
        if (r == 0) {
          // Refused: suicide, or a repetition that flag 1 would let through.
          *trial = *saved;
          if (trial->Play(p, AllowRepetition) == p) ++stats.repetitions; else ++stats.suicides;
          // Only a repetition may list p as forbidden and zero its weight for the mover.
          const bool listed = b.Kos == saved->Kos + 1 && b.tKo[saved->Kos] == p;
          if (listed) {
            ASSERT_EQ(b.Weights[b.ToMove].tPointWeight[p], 0);
          } else {
            ASSERT_EQ(b.Kos, saved->Kos);
          }
          ASSERT_EQ(Differences(*saved, b, &p, listed ? 1 : 0, b.ToMove, 0, 0), "")
              << "after refusing " << PointText(p);
          continue;
        }
        ASSERT_EQ(r, p);
        move = p;
        ASSERT_EQ(CheckBoard(b), "") << "after " << PointText(p) << "\n" << Text(*saved) << Text(b);
        // Take the move back, compare, and play it again.
        // The take-back forgets the ko of the position before: those points
        // get back their shape weights.
        *played = b;
        b.UndoStone();
        ++stats.undos;
        ASSERT_EQ(Differences(*saved, b, saved->tKo, saved->Kos, saved->ToMove, saved->ToMove + 1, p), "")
            << "take-back of " << PointText(p);
        ASSERT_EQ(b.Kos, 0);
        for (int i = 0; i < saved->Kos; ++i) {
          const int q = saved->tKo[i];
          const int code = saved->ToMove == 0 ? b.tShapeCode[q] : kairo::SwapColours(b.tShapeCode[q]);
          ASSERT_EQ(b.Weights[saved->ToMove].tPointWeight[q], static_cast<int>(kairo::ShapeWeightOf(code)));
        }
        ASSERT_EQ(b.Play(p, 0), p) << "replaying " << PointText(p);
        ASSERT_EQ(Differences(*played, b, nullptr, 0, 0, played->ToMove == 0 ? WHITE : BLACK, p), "")
            << "replay of " << PointText(p);
        ++stats.moves;
        if (b.CapturedStones > 0) ++stats.captures;
        if (b.Kos == 1) ++stats.kos;
      }
      if (move == PASS) {
        ASSERT_EQ(b.Play(PASS, 0), 1);
        ++forcedPasses;
        ASSERT_EQ(CheckBoard(b), "");
      } else {
        forcedPasses = 0;
      }
    }
  }
}

class RandomGames : public ::testing::TestWithParam<int> {};

TEST_P(RandomGames, StayConsistentMoveByMove) {
  const int games = GamesPerShard();
  Stats stats;
  PlayRandomGames(static_cast<uint32_t>(GetParam() * 100000), games, stats);
  if (HasFatalFailure()) return;
  // Every kind of move happened (the short sanitizer runs may miss the rare ones).
  EXPECT_GT(stats.captures, 0);
  EXPECT_GT(stats.suicides, 0);
  EXPECT_GT(stats.quiet, stats.moves / 2);
  if (games >= 125) {
    EXPECT_GT(stats.kos, 0);
    EXPECT_GT(stats.repetitions, 0);
    EXPECT_GT(stats.passes, 0);
  }
  RecordProperty("moves", std::to_string(stats.moves));
  std::printf("%d games: %ld moves, %ld passes, %ld captures, %ld kos, %ld suicides refused, "
              "%ld repetitions refused, %ld take-backs\n",
              games, stats.moves, stats.passes, stats.captures, stats.kos, stats.suicides,
              stats.repetitions, stats.undos);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomGames, ::testing::Range(0, 8));

}  // namespace

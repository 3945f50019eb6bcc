// KR_MoveShape after every move of random games played to the end through the
// exports, on every board size. What the host can see for itself must agree:
// the capture flag goes with a change of the prisoner counts, the atari flag
// with an opponent string next to the move left with one liberty (counted
// here from KR_GetStone), and the unused bits stay clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "KR-Multi.h"
#include "TestScale.h"

namespace {

class MoveShapeExport : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    KR_Initialize();
    ASSERT_TRUE(KR_SetBoardSize(GetParam(), GetParam()));
  }
  void TearDown() override { KR_Destroy(); }

  int W() const { return GetParam(); }
  int Stride() const { return W() + 2; }
  int Points() const { return Stride() * Stride(); }
  std::vector<int> Neighbours(int p) const { return {p + Stride(), p + 1, p - Stride(), p - 1}; }

  // Liberties of the string at p, by flood fill over the stones the host sees.
  int Liberties(int p) const {
    const int colour = KR_GetStone(p);
    std::vector<char> seen(Points(), 0);
    std::vector<int> stack{p};
    seen[p] = 1;
    int libs = 0;
    while (!stack.empty()) {
      const int q = stack.back();
      stack.pop_back();
      for (int r : Neighbours(q)) {
        if (seen[r]) continue;
        const int c = KR_GetStone(r);
        if (c == 0) {
          seen[r] = 1;
          ++libs;
        } else if (c == colour) {
          seen[r] = 1;
          stack.push_back(r);
        }
      }
    }
    return libs;
  }

  // An empty point whose neighbours are all the mover's stones or the edge.
  bool OwnEye(int p, int colour) const {
    for (int r : Neighbours(p))
      if (KR_GetStone(r) != colour && KR_GetStone(r) != 3) return false;
    return true;
  }
};

TEST_P(MoveShapeExport, AgreesWithWhatTheHostSeesOverRandomGames) {
  const int games = kairo::testing::Scaled(4, 60);
  int captures = 0, ataris = 0, moves = 0;
  for (int game = 0; game < games; ++game) {
    KR_NewGame();
    std::mt19937 random(1000 * W() + game);
    std::vector<int> empties;
    for (int turn = 0; KR_IsGameOver() == 0 && turn < 3 * W() * W(); ++turn) {
      const int colour = KR_GetPlayerToMove() + 1;
      empties.clear();
      for (int p = 0; p < Points(); ++p)
        if (KR_GetStone(p) == 0 && !OwnEye(p, colour)) empties.push_back(p);
      std::shuffle(empties.begin(), empties.end(), random);
      const int prisoners = KR_GetPrisoners(0) + KR_GetPrisoners(1);
      int played = 0;  // the pass when no point is accepted
      for (int p : empties)
        if (KR_PlayMove(p) == 0) {
          played = p;
          break;
        }
      if (played == 0) {
        ASSERT_EQ(KR_PlayMove(0), 0);
      }

      const int flags = KR_MoveShape();
      ASSERT_EQ(flags & (0x10 | 0x800 | 0x2000 | ~0x7ffff), 0) << std::hex << flags;
      if (played == 0) {
        ASSERT_EQ(flags, 0);
        continue;
      }
      ++moves;
      const bool captured = KR_GetPrisoners(0) + KR_GetPrisoners(1) != prisoners;
      ASSERT_EQ((flags & 0x10000) != 0, captured) << "game " << game << " move " << played;
      bool atari = false;
      for (int r : Neighbours(played))
        if (KR_GetStone(r) == 3 - colour && Liberties(r) == 1) atari = true;
      ASSERT_EQ((flags & 0x1) != 0, atari) << "game " << game << " move " << played;
      captures += captured;
      ataris += atari;
    }
    // A game still going on (the exports allow repeated positions) ends by passing.
    while (KR_IsGameOver() == 0) {
      ASSERT_EQ(KR_PlayMove(0), 0);
      ASSERT_EQ(KR_MoveShape(), 0);
    }
  }
  // The games were long enough to meet both.
  EXPECT_GT(captures, 0);
  EXPECT_GT(ataris, 0);
  EXPECT_GT(moves, games * W() * W());
}

TEST_P(MoveShapeExport, NothingBeforeTheFirstMoveAndWithoutAnInstance) {
  EXPECT_EQ(KR_MoveShape(), 0);
  ASSERT_EQ(KR_PlayMove(Stride() * 3 + 3), 0);
  KR_NewGame();
  EXPECT_EQ(KR_MoveShape(), 0);
  KR_Destroy();
  EXPECT_EQ(KR_MoveShape(), 0);
  KR_Initialize();
}

INSTANTIATE_TEST_SUITE_P(Sizes, MoveShapeExport, testing::Values(9, 13, 19),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "x" + std::to_string(info.param);
                         });

}  // namespace

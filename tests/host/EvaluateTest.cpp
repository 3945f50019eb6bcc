// KR_Evaluate through the public header on every board size: the share of
// 200 playouts won by the side to move, the same on every call.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "KR-Multi.h"

namespace {

class Evaluate : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    KR_Initialize();
    ASSERT_TRUE(KR_SetBoardSize(GetParam(), GetParam()));
    KR_SetKomi(13);
  }
  void TearDown() override { KR_Destroy(); }
  int W() const { return GetParam(); }
  int At(int c, int r) const { return r * (W() + 2) + c; }

  // A finished game: White lives on columns 1 to 3 and Black on the rest,
  // each with one-point eyes that no two share, and two neutral points on
  // the top line between them. Black has twice White's area or more.
  void PlayFinishedGame() {
    for (int colour = 0; colour < 2; ++colour) {
      for (int r = 1; r <= W(); ++r)
        for (int c = 1; c <= W(); ++c) {
          const bool white = c <= 3;
          if ((white ? 1 : 0) != colour) continue;
          if (r == W() && (c == 3 || c == 4)) continue;  // neutral
          if (c != 3 && c != 4 && (c + 2 * r) % 5 == 0) continue;  // eye
          if (KR_GetPlayerToMove() != colour) {
            ASSERT_EQ(KR_PlayMove(0), 0);
          }
          ASSERT_EQ(KR_PlayMove(At(c, r)), 0) << c << "," << r;
        }
    }
  }
};

TEST_P(Evaluate, EmptyBoardValueIsRepeatableAndAFraction) {
  const double first = KR_Evaluate();
  EXPECT_GE(first, 0.0);
  EXPECT_LE(first, 1.0);
  EXPECT_EQ(KR_Evaluate(), first);
  ASSERT_EQ(KR_PlayMove(At(W() / 2 + 1, W() / 2 + 1)), 0);
  const double second = KR_Evaluate();
  EXPECT_GE(second, 0.0);
  EXPECT_LE(second, 1.0);
  EXPECT_EQ(KR_Evaluate(), second);
}

TEST_P(Evaluate, ClearWinnerWinsAlmostEveryPlayout) {
  PlayFinishedGame();
  if (HasFatalFailure()) return;
  if (KR_GetPlayerToMove() != 0) {
    ASSERT_EQ(KR_PlayMove(0), 0);
  }
  const double black = KR_Evaluate();
  EXPECT_GT(black, 0.9);
  EXPECT_EQ(KR_Evaluate(), black);
  ASSERT_EQ(KR_PlayMove(0), 0);  // White to move
  EXPECT_LT(KR_Evaluate(), 0.1);
  // The evaluation plays on copies: the game is as it was.
  EXPECT_EQ(KR_GetPlayerToMove(), 1);
  EXPECT_EQ(KR_GetStone(At(4, 1)), 1);
  EXPECT_EQ(KR_GetStone(At(3, W())), 0);
}

// Each call has its own player: callers on several threads all get the
// value of a call made alone.
TEST(EvaluateFromThreads, EveryCallerGetsTheSameValue) {
  KR_Initialize();
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  for (int p : {5 * 11 + 5, 3 * 11 + 3, 7 * 11 + 7}) ASSERT_EQ(KR_PlayMove(p), 0);
  const double alone = KR_Evaluate();
  std::vector<double> values(3 * 3, -1.0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([t, &values] {
      for (int i = 0; i < 3; ++i) values[t * 3 + i] = KR_Evaluate();
    });
  for (auto& th : threads) th.join();
  for (double v : values) EXPECT_EQ(v, alone);
  KR_Destroy();
}

TEST(EvaluateWithoutInstance, AnswersZero) {
  KR_Destroy();
  EXPECT_EQ(KR_Evaluate(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Evaluate, testing::Values(9, 13, 19));

}  // namespace

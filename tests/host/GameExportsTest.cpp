// The game through the exports of the shared library, on every board size.
#include <gtest/gtest.h>

#include "KR-Multi.h"

namespace {

// Each test runs once per board size, on fresh instances.
class GameExports : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    KR_Initialize();
    ASSERT_TRUE(KR_SetBoardSize(GetParam(), GetParam()));
    KR_SetKomi(0);
  }
  void TearDown() override { KR_Destroy(); }
  int W() const { return GetParam(); }
  // Point of column c and row r, both from 1.
  int At(int c, int r) const { return r * (W() + 2) + c; }
  int Stride() const { return W() + 2; }
  int Points() const { return Stride() * Stride(); }
  // Plays alternately from the given sequence, expecting every move to be played.
  void PlayAll(std::initializer_list<int> moves) {
    for (int m : moves) ASSERT_EQ(KR_PlayMove(m), 0) << "move " << m;
  }
};

TEST_P(GameExports, NewInstanceValues) {
  KR_Destroy();
  KR_Initialize();  // the size stays current, with a fresh game
  EXPECT_EQ(KR_GetBoardWidth(), W());
  EXPECT_EQ(KR_GetKomi(), 0);
  EXPECT_EQ(KR_GetPlayerToMove(), 0);
  EXPECT_EQ(KR_IsGameOver(), 0);
  EXPECT_EQ(KR_GetStone(0), 3);
  EXPECT_EQ(KR_GetPrisoners(0), 0);
  EXPECT_EQ(KR_GetPrisoners(1), 0);
  EXPECT_EQ(KR_Undo(), 1);
  for (int p = 0; p < Points(); ++p) {
    int r = p / Stride(), c = p % Stride();
    bool on = r >= 1 && r <= W() && c >= 1 && c <= W();
    ASSERT_EQ(KR_GetStone(p), on ? 0 : 3) << p;
  }
  const int* status = KR_GetFinalStatus();
  ASSERT_NE(status, nullptr);
  for (int p = 0; p < Points(); ++p) EXPECT_EQ(status[p], 0);
}

TEST_P(GameExports, HandicapStonesAreReplayedWithWhitePassesBetween) {
  KR_AddHandicapStone(At(4, 4));
  EXPECT_EQ(KR_GetPlayerToMove(), 1);
  KR_AddHandicapStone(At(W() - 3, W() - 3));
  EXPECT_EQ(KR_GetStone(At(4, 4)), 1);
  EXPECT_EQ(KR_GetStone(At(W() - 3, W() - 3)), 1);
  EXPECT_EQ(KR_GetPlayerToMove(), 1);
  EXPECT_EQ(KR_IsGameOver(), 0);  // the White pass between is followed by a stone
  // Undo removes the last handicap stone.
  EXPECT_EQ(KR_Undo(), 0);
  EXPECT_EQ(KR_GetStone(At(W() - 3, W() - 3)), 0);
  EXPECT_EQ(KR_GetStone(At(4, 4)), 1);
  EXPECT_EQ(KR_Undo(), 0);
  EXPECT_EQ(KR_GetStone(At(4, 4)), 0);
  EXPECT_EQ(KR_GetPlayerToMove(), 0);
  EXPECT_EQ(KR_Undo(), 1);
}

TEST_P(GameExports, TwoPassesEndTheGameAndUndoReopensIt) {
  EXPECT_EQ(KR_PlayMove(0), 0);
  EXPECT_EQ(KR_IsGameOver(), 0);
  EXPECT_EQ(KR_PlayMove(0), 0);
  EXPECT_EQ(KR_IsGameOver(), 1);
  EXPECT_EQ(KR_Undo(), 0);
  EXPECT_EQ(KR_IsGameOver(), 0);
  EXPECT_EQ(KR_GetPlayerToMove(), 1);
}

TEST_P(GameExports, KoRecaptureIsRefusedUntilBothSidesPlayedElsewhere) {
  //   row 6:  . # O .
  //   row 5:  # O . O      columns C D E F: White D5 has just taken Black E5
  //   row 4:  . # O .
  PlayAll({At(4, 6), At(5, 6), At(3, 5), At(6, 5), At(4, 4), At(5, 4), At(5, 5), At(4, 5)});
  ASSERT_EQ(KR_GetStone(At(4, 5)), 2);
  ASSERT_EQ(KR_GetStone(At(5, 5)), 0);
  EXPECT_EQ(KR_GetPrisoners(0), 1);
  int before = KR_GetPlayerToMove();
  EXPECT_EQ(KR_PlayMove(At(5, 5)), 1);  // Black retakes at once: ko
  EXPECT_EQ(KR_GetPlayerToMove(), before);
  EXPECT_EQ(KR_GetStone(At(5, 5)), 0);
  PlayAll({At(1, 1), At(W(), W())});    // a move elsewhere by each side
  EXPECT_EQ(KR_PlayMove(At(5, 5)), 0);  // now the recapture is accepted
  EXPECT_EQ(KR_GetStone(At(4, 5)), 0);
  EXPECT_EQ(KR_GetPrisoners(1), 1);
}

TEST_P(GameExports, RefusalCodesLeaveTheRecordUnchanged) {
  // White surrounds A1's neighbours: B1 and A2 white, so Black A1 is suicide.
  PlayAll({At(5, 5), At(2, 1), At(6, 6), At(1, 2)});
  struct Case {
    int point;
    int code;
  } cases[] = {{At(1, 1), 2},  {At(5, 5), 3}, {At(2, 1), 3}, {At(0, 3), 3},
               {Stride() - 1, 3}, {-1, 3},     {Points(), 3},  {1 << 30, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(KR_PlayMove(c.point), c.code) << c.point;
    EXPECT_EQ(KR_GetPlayerToMove(), 0);
  }
  // Four moves recorded, nothing more.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(KR_Undo(), 0);
  EXPECT_EQ(KR_Undo(), 1);
  EXPECT_EQ(KR_GetStone(At(5, 5)), 0);
}

TEST_P(GameExports, OutOfRangeArgumentsAreHarmless) {
  KR_AddHandicapStone(-5);
  KR_AddHandicapStone(Points() + 7);
  EXPECT_EQ(KR_Undo(), 1);  // nothing was recorded
  EXPECT_EQ(KR_GetStone(-1), 3);
  EXPECT_EQ(KR_GetStone(Points()), 3);
  EXPECT_EQ(KR_GetPrisoners(-1), 0);
  EXPECT_EQ(KR_GetPrisoners(2), 0);
}

TEST_P(GameExports, KomiChangeMidGameKeepsTheMoves) {
  PlayAll({At(3, 3), At(4, 4), At(5, 3)});
  KR_SetKomi(15);
  EXPECT_EQ(KR_GetKomi(), 15);
  EXPECT_EQ(KR_GetStone(At(3, 3)), 1);
  EXPECT_EQ(KR_GetStone(At(4, 4)), 2);
  EXPECT_EQ(KR_GetStone(At(5, 3)), 1);
  EXPECT_EQ(KR_GetPlayerToMove(), 1);
  KR_NewGame();  // empties the record, keeps the komi
  EXPECT_EQ(KR_GetStone(At(3, 3)), 0);
  EXPECT_EQ(KR_GetKomi(), 15);
}

TEST_P(GameExports, SetBoardSizeCarriesTheKomiAndStartsANewGame) {
  KR_SetKomi(13);
  PlayAll({At(3, 3)});
  int other = W() == 9 ? 19 : 9;
  ASSERT_TRUE(KR_SetBoardSize(other, other));
  EXPECT_EQ(KR_GetKomi(), 13);
  ASSERT_TRUE(KR_SetBoardSize(W(), W()));
  EXPECT_EQ(KR_GetKomi(), 13);
  EXPECT_EQ(KR_GetStone(At(3, 3)), 0);  // the same size again empties the game
  EXPECT_FALSE(KR_SetBoardSize(7, 7));
  EXPECT_EQ(KR_GetKomi(), 13);
}

TEST_P(GameExports, DestroyThenInitializeGivesAFreshGameOnTheSameSize) {
  KR_SetKomi(13);
  PlayAll({At(3, 3)});
  KR_Destroy();
  EXPECT_EQ(KR_PlayMove(At(4, 4)), -1);
  EXPECT_EQ(KR_GetKomi(), 0);
  KR_Initialize();
  EXPECT_EQ(KR_GetBoardWidth(), W());
  EXPECT_EQ(KR_GetKomi(), 0);
  EXPECT_EQ(KR_GetStone(At(3, 3)), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameExports, testing::Values(9, 13, 19),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "x" + std::to_string(info.param);
                         });

}  // namespace

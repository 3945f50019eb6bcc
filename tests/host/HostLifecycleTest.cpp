// The library as a host sees it: the public header and the shared library.
#include <gtest/gtest.h>

#include "KR-Multi.h"

namespace {

// Read when the test program is loaded, before any test calls the library.
const int WidthAtLoad = KR_GetBoardWidth();
const int HeightAtLoad = KR_GetBoardHeight();

TEST(HostLifecycle, CurrentSizeIs19BeforeAnyCall) {
  EXPECT_EQ(WidthAtLoad, 19);
  EXPECT_EQ(HeightAtLoad, 19);
}

TEST(HostLifecycle, BoardSizesAreChosenAndUnsupportedOnesRefused) {
  KR_Initialize();
  struct Case {
    int width, height;
    bool ok;
    int widthAfter;
  } cases[] = {{9, 9, true, 9},    {9, 13, false, 9},  {7, 7, false, 9},   {13, 13, true, 13},
               {19, 19, true, 19}, {0, 0, false, 19},  {-1, 19, false, 19}, {9, 9, true, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(KR_SetBoardSize(c.width, c.height), c.ok) << c.width << "x" << c.height;
    EXPECT_EQ(KR_GetBoardWidth(), c.widthAfter);
    EXPECT_EQ(KR_GetBoardHeight(), c.widthAfter);
  }
  KR_Destroy();
}

TEST(HostLifecycle, WithoutInstanceEveryGameCallAnswersItsDefault) {
  auto check = [] {
    EXPECT_EQ(KR_PlayMove(22), -1);
    EXPECT_EQ(KR_Undo(), 1);
    EXPECT_EQ(KR_GetStone(22), 3);
    EXPECT_EQ(KR_GetKomi(), 0);
    EXPECT_EQ(KR_GetPlayerToMove(), 0);
    EXPECT_EQ(KR_GetPrisoners(0), 0);
    EXPECT_EQ(KR_SelectMove(100, 0, 0, 1, 1), 0);
    EXPECT_EQ(KR_Evaluate(), 0.0);
    EXPECT_EQ(KR_GetFinalScore(), 0);
    EXPECT_EQ(KR_GetFinalStatus(), nullptr);
    EXPECT_EQ(KR_IsGameOver(), 0);
    EXPECT_EQ(KR_MoveShape(), 0);
    EXPECT_EQ(KR_GetExpectedOwner(22), 0.0f);
    EXPECT_EQ(KR_GetExpectedScore(), 0.0f);
    KR_NewGame();
    KR_AddHandicapStone(22);
    KR_SetKomi(13);
    KR_StopThinking();
    KR_ComputeFinalStatus();
  };
  check();  // before the first KR_Initialize: the tables are still empty
  KR_Initialize();
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  KR_Destroy();
  check();  // after KR_Destroy
  EXPECT_EQ(KR_GetBoardWidth(), 9);  // the current size survives
}

}  // namespace

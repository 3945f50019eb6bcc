// Several host threads on the locked exports of one build at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "HostPosition.h"
#include "KR-Multi.h"
#include "TestScale.h"

namespace {

TEST(ConcurrentExports, LockedCallsFromSeveralThreadsLeaveAConsistentGame) {
  KR_Initialize();
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  std::atomic<int> played{0}, undone{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &played, &undone] {
      std::mt19937 random(t);
      for (int i = 0; i < 400; ++i) {
        int p = 12 + static_cast<int>(random() % 97);
        switch (random() % 8) {
          case 0:
            if (KR_Undo() == 0) ++undone;
            break;
          case 1:
            KR_GetPlayerToMove();
            KR_IsGameOver();
            KR_GetPrisoners(static_cast<int>(random() % 2));
            break;
          default:
            if (KR_PlayMove(p) == 0) ++played;
            KR_GetStone(p);
        }
      }
    });
  }
  for (auto& th : threads) th.join();

  // The record holds exactly the plays not undone, and every position on the
  // way back to the empty board is a legal one.
  int entries = 0;
  while (true) {
    ASSERT_TRUE(kairo::testing::EveryStringHasALiberty(9));
    if (KR_Undo() != 0) break;
    ++entries;
  }
  EXPECT_EQ(entries, played - undone);
  for (int p = 0; p < 121; ++p) ASSERT_NE(KR_GetStone(p), 1);
  EXPECT_EQ(KR_GetPlayerToMove(), 0);
  KR_Destroy();
}


// The final status and the ownership queries share the territory player with
// a search's territory-greedy step, which runs after the opponent's pass: the
// host may call them during the search, and every answer must be whole.
TEST(ConcurrentExports, FinalStatusAndOwnershipDuringASearchThatPlaysTerritoryGreedy) {
  KR_Initialize();
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  for (int p : {3 * 11 + 3, 7 * 11 + 7, 3 * 11 + 7, 7 * 11 + 3, 0}) ASSERT_EQ(KR_PlayMove(p), 0);
  std::atomic<bool> searching{true};
  std::atomic<int> badOwner{0}, badScore{0}, badStatus{0};
  std::thread reader([&] {
    while (searching) {
      KR_ComputeFinalStatus();
      const int* status = KR_GetFinalStatus();
      for (int p = 0; p < 121; ++p) {
        float owner = KR_GetExpectedOwner(p);
        if (!(owner >= 0.0f && owner <= 1.0f)) ++badOwner;
        if (status[p] < 0 || status[p] > 5) ++badStatus;
      }
      float score = KR_GetExpectedScore();
      if (!(score >= -2.0f * 81 - 20 && score <= 2.0f * 81 + 20)) ++badScore;
    }
  });
  const int searches = std::max(2, kairo::testing::Scaled(12, 48));
  for (int i = 0; i < searches; ++i) {
    int move = KR_SelectMove(40, 0, 0, 0, 1 + i % 2);
    EXPECT_GE(move, 0);
  }
  searching = false;
  reader.join();
  EXPECT_EQ(badOwner, 0);
  EXPECT_EQ(badScore, 0);
  EXPECT_EQ(badStatus, 0);
  KR_Destroy();
}

}  // namespace

// Legal call sequences that must neither end the process nor hang: a search
// of a finished game, of a position with only the pass left, with tiny and
// huge node tables, and with thread counts out of range.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <climits>

#include "KR-Multi.h"
#include "TestScale.h"

namespace {

class SearchMends : public testing::Test {
 protected:
  void SetUp() override {
    KR_Initialize();
    ASSERT_TRUE(KR_SetBoardSize(9, 9));
    KR_SetKomi(13);
  }
  void TearDown() override { KR_Destroy(); }

  // Point of column c (1 = A), row r on 9x9.
  static int At(int c, int r) { return r * 11 + c; }
  // A short searched move that must be a legal answer.
  static void ExpectPlayable(int move, const char* what) {
    EXPECT_GE(move, -1) << what;
    if (move >= 0) {
      EXPECT_EQ(KR_PlayMove(move), 0) << what;
      KR_Undo();
    }
  }
};

TEST_F(SearchMends, FinishedGameIsSearchedAgain) {
  KR_PlayMove(At(3, 3));
  KR_PlayMove(0);
  KR_PlayMove(0);
  ASSERT_EQ(KR_IsGameOver(), 1);
  ExpectPlayable(KR_SelectMove(2000, 0, 0, 1, 1), "after two passes");
  KR_PlayMove(0);
  ExpectPlayable(KR_SelectMove(2000, 0, 0, 1, 2), "after three passes");
}

TEST_F(SearchMends, OnlyThePassLeftWithAllArgumentsZero) {
  // Black fills the board but for two eyes while White passes: no move but
  // the pass for either side, so nothing is searched and the 5 s default
  // does not apply.
  for (int r = 1; r <= 9; ++r)
    for (int c = 1; c <= 9; ++c) {
      if ((c == 2 && r == 2) || (c == 8 && r == 8)) continue;
      ASSERT_EQ(KR_PlayMove(At(c, r)), 0);
      KR_PlayMove(0);
    }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(KR_SelectMove(0, 0, 0, 0, 0), 0);  // Black: the pass
  KR_PlayMove(0);
  EXPECT_EQ(KR_SelectMove(0, 0, 0, 0, 0), 0);  // White: lost, but may not resign
  EXPECT_EQ(KR_SelectMove(0, 0, 0, 1, 0), -1);  // and resigns when allowed
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 4.0);
}

TEST_F(SearchMends, TinyTablesAndOddThreadCounts) {
  const struct {
    int entries, threads;
  } cases[] = {{1, 1}, {-5, 2}, {16, 0}, {100, -3}, {0, 1000}, {100000, 1}};
  for (const auto& c : cases) {
    KR_SetMemorySize(c.entries, false);
    KR_NewGame();
    KR_PlayMove(At(5, 5));
    ExpectPlayable(KR_SelectMove(3000, 0, 0, 1, c.threads), "tiny table");
    ExpectPlayable(KR_SelectMove(3000, 0, 0, 1, c.threads), "again on the same table");
  }
}

TEST_F(SearchMends, TableTooLargeForTheMachineShrinks) {
  if (kairo::testing::EnvSet("KAIRO_SANITIZED")) GTEST_SKIP() << "address space limit";
  // Address space for a few hundred megabytes more than now: the request
  // cannot be met and the table is halved until it fits.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
  rlimit tight = old;
  unsigned long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages == 0) GTEST_SKIP() << "no /proc/self/statm";
  tight.rlim_cur = pages * 4096ull + (256ull << 20);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  KR_SetMemorySize(INT_MAX, false);
  setrlimit(RLIMIT_AS, &old);
  KR_PlayMove(At(5, 5));
  ExpectPlayable(KR_SelectMove(2000, 0, 0, 1, 2), "after the huge request");
  KR_SetMemorySize(100000, false);
}

}  // namespace

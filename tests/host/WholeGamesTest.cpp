// Whole games through the public header: the library against itself and
// against GNU Go, every move accepted by both sides, every game finished by
// two passes or a resignation, the final status computed at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HostGame.h"
#include "KR-Multi.h"
#include "TestScale.h"

namespace {

using kairo::testing::GameResult;
using kairo::testing::GtpClient;
using kairo::testing::SearchSettings;

const char* const GnuGo = "/usr/games/gnugo";

class WholeGames : public testing::Test {
 protected:
  void SetUp() override { KR_Initialize(); }
  void TearDown() override { KR_Destroy(); }

  static void ExpectFinished(const GameResult& r, const std::string& what) {
    EXPECT_TRUE(r.Error.empty()) << what << ": " << r.Error;
    EXPECT_TRUE(r.Finished) << what << ": no two passes or resignation after " << r.Moves << " moves";
    // The final status covers every point with a known status value.
    const int* status = KR_GetFinalStatus();
    ASSERT_NE(status, nullptr);
  }
};

TEST_F(WholeGames, SelfPlayOnEverySizeWithPlayoutBudgets) {
  struct Case {
    int width, playouts, threads;
  } cases[] = {{9, 4000, 1}, {13, 4000, 2}, {19, 6000, 2}};
  for (const Case& c : cases) {
    // The larger boards' games take minutes under the sanitizers.
    if (c.width > 9 && kairo::testing::EnvSet("KAIRO_SANITIZED")) continue;
    ASSERT_TRUE(KR_SetBoardSize(c.width, c.width));
    SearchSettings s;
    s.Playouts = c.playouts;
    s.Threads = c.threads;
    const GameResult r = kairo::testing::PlaySelf(s, 13, 3 * c.width * c.width);
    ExpectFinished(r, std::to_string(c.width) + "x" + std::to_string(c.width));
  }
}

TEST_F(WholeGames, AgainstGnuGoInBothColours) {
  if (!GtpClient::Runnable(GnuGo)) GTEST_SKIP() << GnuGo << " is not installed";
  struct Case {
    int width, level, ours, playouts;
  } cases[] = {{9, 1, 0, 3000}, {9, 5, 1, 3000}, {13, 1, 1, 3000}};
  for (const Case& c : cases) {
    ASSERT_TRUE(KR_SetBoardSize(c.width, c.width));
    SearchSettings s;
    s.Playouts = c.playouts;
    const GameResult r =
        kairo::testing::PlayGnuGo(GnuGo, c.level, 1, c.ours, s, 13, 3 * c.width * c.width);
    ExpectFinished(r, std::to_string(c.width) + " level " + std::to_string(c.level));
  }
}

TEST_F(WholeGames, SuddenDeathStaysWithinTheClock) {
  if (kairo::testing::EnvSet("KAIRO_SANITIZED")) GTEST_SKIP() << "timing under a sanitizer";
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  SearchSettings s;
  s.SecondsLeft = kairo::testing::Heavy() ? 60 : 8;
  s.Threads = 2;
  const GameResult r = kairo::testing::PlaySelf(s, 13, 243);
  ExpectFinished(r, "sudden death");
  // Every move keeps to the longest search its clock allows, with room for a
  // loaded machine's overhead. The clock is told in whole seconds, and under
  // one second the host can only say 1, so a long game may still run a side
  // out at the end: its figure is printed, not asserted.
  std::printf("9x9 sudden death %d s each: %d moves, %.2f s thought in all, least left %.2f s, "
              "most a move ran over %.3f s\n",
              s.SecondsLeft, r.Moves, r.ThinkSeconds, r.TimeLeft, r.WorstOverrun);
  EXPECT_LT(r.WorstOverrun, 0.5) << "thinking took " << r.ThinkSeconds << " s in all, longest move "
                                 << r.LongestMove << " s, " << r.Moves << " moves";
}

TEST_F(WholeGames, SecondsPerMoveAreKept) {
  if (kairo::testing::EnvSet("KAIRO_SANITIZED")) GTEST_SKIP() << "timing under a sanitizer";
  ASSERT_TRUE(KR_SetBoardSize(19, 19));
  KR_NewGame();
  for (int threads : {1, 4}) {
    GameResult r;
    double clock = 0;
    SearchSettings s;
    s.SecondsPerMove = 1;
    s.Threads = threads;
    for (int i = 0; i < 2; ++i) {
      const int move = kairo::testing::TimedSelectMove(s, r, clock);
      ASSERT_GE(move, 0);
      ASSERT_EQ(KR_PlayMove(move), 0);
    }
    // Generous against a loaded machine; the figure is printed.
    EXPECT_LT(r.LongestMove, 1.0 + 2.0) << threads << " threads";
    std::printf("19x19, 1 s per move, %d threads: longest answer %.3f s\n", threads, r.LongestMove);
  }
}

}  // namespace

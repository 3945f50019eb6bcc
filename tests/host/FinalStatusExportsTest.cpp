// Final status, final score and the ownership queries through the exports:
// their answers before any run and for points outside the array, repeated
// calls, random finished games on every size, and the counted games of the
// game records against their recorded results.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "KR-Multi.h"
#include "RecordOracle.h"
#include "TestScale.h"

namespace {

class FinalStatusExports : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    KR_Initialize();
    ASSERT_TRUE(KR_SetBoardSize(GetParam(), GetParam()));
    KR_SetKomi(13);
  }
  void TearDown() override { KR_Destroy(); }
  int W() const { return GetParam(); }
  int Points() const { return (W() + 2) * (W() + 2); }
  bool OnBoard(int p) const {
    const int r = p / (W() + 2), c = p % (W() + 2);
    return r >= 1 && r <= W() && c >= 1 && c <= W();
  }
  // Random legal moves until two passes in a row (or a move limit).
  void PlayRandomGame(uint32_t seed) {
    uint32_t x = seed * 2654435761u + 1;
    int passes = 0;
    for (int moves = 0; passes < 2 && moves < 3 * W() * W(); ++moves) {
      int played = 0;
      for (int tries = 0; tries < 20 * W() && !played; ++tries) {
        x = x * 1664525u + 1013904223u;
        const int p = static_cast<int>((x >> 8) % Points());
        if (OnBoard(p) && KR_PlayMove(p) == 0) played = p;
      }
      if (!played) {
        ASSERT_EQ(KR_PlayMove(0), 0);
      }
      passes = played ? 0 : passes + 1;
    }
  }
};

TEST_P(FinalStatusExports, AnswersBeforeAnyRun) {
  EXPECT_EQ(KR_GetFinalScore(), 0);
  EXPECT_EQ(KR_GetExpectedScore(), 0.0f);
  for (int p : {0, W() + 3, Points() - 1, -1, Points(), INT_MAX, INT_MIN})
    EXPECT_EQ(KR_GetExpectedOwner(p), 0.5f) << p;
}

TEST_P(FinalStatusExports, RepeatedCallsGiveTheSameAnswerInTheSameArray) {
  PlayRandomGame(7);
  const int* status = KR_GetFinalStatus();
  KR_ComputeFinalStatus();
  EXPECT_EQ(KR_GetFinalStatus(), status);
  const std::vector<int> first(status, status + Points());
  const int score = KR_GetFinalScore();
  const float expected = KR_GetExpectedScore();
  KR_ComputeFinalStatus();
  EXPECT_EQ(std::vector<int>(status, status + Points()), first);
  EXPECT_EQ(KR_GetFinalScore(), score);
  EXPECT_EQ(KR_GetExpectedScore(), expected);
  // Later moves leave the last answer alone.
  KR_PlayMove(0);
  EXPECT_EQ(KR_GetFinalScore(), score);
  EXPECT_EQ(std::vector<int>(status, status + Points()), first);
}

// Over random finished games: every status is a status, the frame and the
// pass are neutral, ownership is a share, a point outside the array answers
// as the frame, and the score has the parity of the komi.
TEST_P(FinalStatusExports, RandomFinishedGames) {
  const int games = kairo::testing::Scaled(W() == 19 ? 4 : 8, 100);
  for (int g = 0; g < games; ++g) {
    SCOPED_TRACE(g);
    KR_NewGame();
    PlayRandomGame(100 + g);
    int stones = 0;
    for (int p = 0; p < Points(); ++p) stones += OnBoard(p) && KR_GetStone(p) != 0;
    EXPECT_GT(stones, W() * W() / 3);
    KR_ComputeFinalStatus();
    const int* status = KR_GetFinalStatus();
    for (int p = 0; p < Points(); ++p) {
      if (!OnBoard(p)) {
        ASSERT_EQ(status[p], 4) << p;
        ASSERT_EQ(KR_GetExpectedOwner(p), 0.0f) << p;
        continue;
      }
      ASSERT_GE(status[p], 0) << p;
      ASSERT_LE(status[p], 5) << p;
      const float owner = KR_GetExpectedOwner(p);
      ASSERT_GE(owner, 0.0f) << p;
      ASSERT_LE(owner, 1.0f) << p;
    }
    for (int p : {-1, -1000, Points(), Points() + 1, INT_MAX, INT_MIN})
      ASSERT_EQ(KR_GetExpectedOwner(p), 0.0f) << p;
    EXPECT_NE(KR_GetFinalScore() % 2, 0);
    const float expected = KR_GetExpectedScore();
    EXPECT_GE(expected, -2.0f * W() * W() - 13);
    EXPECT_LE(expected, 2.0f * W() * W() + 2);
  }
}

INSTANTIATE_TEST_SUITE_P(AllSizes, FinalStatusExports, testing::Values(9, 13, 19),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "x" + std::to_string(info.param);
                         });

// The first counted games of a record file: our score of the final position
// against the recorded result. The heavy run is kairo-final-status.
TEST(FinalStatusRecords, CountedGamesAgreeWithTheirResults) {
  const std::string path = KAIRO_SHARED_DIR "/data/sgf19/train-01.sgf";
  std::ifstream in(path);
  if (!in) GTEST_SKIP() << "no " << path;
  KR_Initialize();
  const int wanted = kairo::testing::Scaled(40, 400);
  kairo::finalstatus::Tally tally;
  std::string line, error;
  while (tally.Games < wanted && std::getline(in, line)) {
    std::vector<kairo::sgf::Game> games;
    ASSERT_TRUE(kairo::sgf::ParseCollection(line, games, error)) << error;
    for (const kairo::sgf::Game& game : games) {
      int ours, recorded;
      kairo::finalstatus::CompareWithRecord(game, tally, ours, recorded);
    }
  }
  KR_Destroy();
  tally.Print(stdout);
  ASSERT_EQ(tally.Games, wanted);
  EXPECT_GE(tally.SameWinnerShare(), 0.9);
  EXPECT_GE(tally.ExactMarginShare(), 0.75);
}

}  // namespace

// Time and playout budgets of a move.
#include <gtest/gtest.h>

#include <memory>

#include "OwnedBoard.h"
#include "search/TimeBudget.h"

namespace KR_NS {
namespace {

struct TimeCase {
  const char* name;
  TimeControl control;
  tsit situation;
  int32_t nominal, maximum;
};

TEST(TimeBudget, NominalAndMaximumTimes) {
  const TimeCase cases[] = {
      {"sudden death, 600 s left", {1, 600, 0, 0}, {600, 0}, 3000, 6000},
      {"5 s per move", {2, 0, 5, 1}, {0, 1}, 500, 500},
      {"sudden death, 0 s left", {1, 0, 0, 0}, {0, 0}, 10, 12},
      {"sudden death, clock overrun", {1, 0, 0, 0}, {-30, 0}, 10, 12},
      {"no time limit", {0, 300, 0, 0}, {0, 1}, UnlimitedTime, UnlimitedTime},
      {"byo-yomi with main time left", {2, 0, 10, 3}, {200, 5}, 2000, 4000},
      // A host's huge clock is clamped, not wrapped round to a negative time.
      {"sudden death, 2^31-1 s", {1, 0, 0, 0}, {2147483647, 0}, UnlimitedTime, UnlimitedTime},
  };
  for (const TimeCase& c : cases) {
    const TimeBudget budget = ComputeTimeBudget(c.control, c.situation);
    EXPECT_EQ(budget.Nominal, c.nominal) << c.name;
    EXPECT_EQ(budget.Maximum, c.maximum) << c.name;
  }
}

TEST(TimeBudget, PlayoutPlanningOnTheEmptyBoard) {
  auto owned = std::make_unique<OwnedBoard>();
  // One move charged: the empty board counts as the first move of the game.
  const int32_t charged = N == 9 ? 333 : N == 13 ? 166 : 50;
  const int32_t left = PlanPlayoutsLeft(10000, owned->board);
  EXPECT_EQ(left, 10000 - charged);
  if (N == 9) {
    const PlayoutTargets t = ComputePlayoutTargets(left, 0);
    EXPECT_EQ(t.Average, 322);
    EXPECT_EQ(t.Maximum, 644);
    EXPECT_FALSE(t.Emergency);
  }
}

TEST(TimeBudget, PlayoutTargets) {
  // The allotment never falls below 50 playouts.
  const PlayoutTargets small = ComputePlayoutTargets(1000, 0);
  EXPECT_EQ(small.Average, 50);
  EXPECT_EQ(small.Maximum, 100);
  EXPECT_FALSE(small.Emergency);
  for (int32_t left : {0, -7}) {
    const PlayoutTargets t = ComputePlayoutTargets(left, 0);
    EXPECT_EQ(t.Average, 50);
    EXPECT_EQ(t.Maximum, 100);
    EXPECT_TRUE(t.Emergency) << left;
  }
  if (N == 19) {
    // The 19x19 share grows with the move number up to move 160.
    EXPECT_EQ(PlayoutAllotment(24000, 0), 100);
    EXPECT_EQ(PlayoutAllotment(24000, 160), 300);
    EXPECT_EQ(PlayoutAllotment(24000, 161), 300);
    EXPECT_EQ(PlayoutAllotment(24000, 200), 300);
  }
}

TEST(TimeBudget, PlanningChargesEveryMoveMade) {
  auto owned = std::make_unique<OwnedBoard>();
  CBoard& b = owned->board;
  // Three stones: moves 0, 2 (and the one of the present move) are charged.
  for (int p : {Point(3, 3), Point(N - 2, N - 2), Point(3, N - 2)}) ASSERT_EQ(b.Play(p, 0), p);
  int32_t expected = 100000;
  for (int m = 3; m >= 0; m -= 2) expected -= PlayoutAllotment(expected, m);
  EXPECT_EQ(PlanPlayoutsLeft(100000, b), expected);
}

}  // namespace
}  // namespace KR_NS

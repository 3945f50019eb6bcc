// Time planning: a few fixed plans, and whole games on a simulated clock
// that charges every move its planned time plus the engine's overrun and the
// lag, for each time system: no game may lose on time.
#include <gtest/gtest.h>

#include "TimePlan.h"

namespace {

using kairo::gtp::ClockState;
using kairo::gtp::PlanInput;
using kairo::gtp::PlanMoveSeconds;
using kairo::gtp::TimeSystem;

TEST(TimePlan, FixedSituations) {
  const struct {
    TimeSystem System;
    ClockState Clock;
    int Empty;
    double Low, High;
    double Horizon = 1.0 / 3;  // own moves planned per empty point
  } cases[] = {
      {{}, {}, 81, -1, -1},                                              // no clock
      {{TimeSystem::Absolute, 60}, {}, 81, 1.5, 2.5},                    // 59 s over 27 moves
      {{TimeSystem::Absolute, 60}, {0.5, 0, true}, 40, 0.002, 0.004},    // below the margin: a share
      {{TimeSystem::Absolute, 60}, {2.5, 0, true}, 40, 0.0135, 0.0145},  // reserve spent: 2.5 s / 184
      {{TimeSystem::Absolute, 600}, {600, 0, true}, 361, 4.5, 5.5},      // 599 s over 120 moves
      {{TimeSystem::Absolute, 120}, {}, 169, 2.64, 2.66, 0.25},          // 112 s over 42.25 moves
      {{TimeSystem::Absolute, 120}, {}, 169, 0.66, 0.68, 1.0},           // 113.4 s over 169 moves
      {{TimeSystem::ByoYomi, 0, 30, 5}, {}, 81, 29, 29},                 // straight into a period
      {{TimeSystem::ByoYomi, 60, 10, 3}, {8, 2, true}, 50, 7, 7},        // 8 s left of this period
      {{TimeSystem::Canadian, 0, 300, 0, 25}, {}, 300, 11, 11},          // 300 s for 25 stones
      {{TimeSystem::Canadian, 600, 300, 0, 25}, {30, 5, true}, 100, 5, 5},
      {{TimeSystem::Canadian, 60, 60, 0, 10}, {60, 0, true}, 81, 4.5, 5.5},  // main share + half a stone
  };
  for (const auto& c : cases) {
    PlanInput in{c.System, c.Clock, c.Empty, 1.0, c.Horizon};
    const double plan = PlanMoveSeconds(in);
    EXPECT_GE(plan, c.Low) << c.System.Type << " " << c.Clock.Seconds;
    EXPECT_LE(plan, c.High) << c.System.Type << " " << c.Clock.Seconds;
  }
}

// Plays moves until the board would be full, charging each planned time plus
// overrun and lag; false as soon as a clock would flag.
bool SurvivesGame(const TimeSystem& system, int points, int moves, double overrun, double lag,
                  double extend = 1.0, double horizon = 1.0 / 3) {
  ClockState clock;  // what the engine is told: the truth, refreshed every move
  clock = {system.MainTime, 0, true};
  if (system.MainTime <= 0) clock = {system.PeriodTime, system.Type == TimeSystem::Canadian ? system.Stones : system.Periods, true};
  for (int m = 0; m < moves; ++m) {
    const int empty = std::max(points / 4, points - 2 * m);
    const PlanInput in{system, clock, empty, 1.0, horizon};
    const double used = kairo::gtp::LongestMoveSeconds(in, PlanMoveSeconds(in), extend) + overrun + lag;
    if (clock.Stones == 0) {
      if (used < clock.Seconds) {
        clock.Seconds -= used;
        continue;
      }
      if (system.Type == TimeSystem::Absolute) return false;
      const double over = used - clock.Seconds;
      clock = {system.PeriodTime, system.Type == TimeSystem::Canadian ? system.Stones : system.Periods, true};
      if (over >= clock.Seconds) return false;
      if (system.Type == TimeSystem::Canadian) {
        clock.Seconds -= over;
        if (--clock.Stones == 0) clock = {system.PeriodTime, system.Stones, true};
      }
      continue;
    }
    if (used >= clock.Seconds) return false;  // we never plan to spend a period
    if (system.Type == TimeSystem::Canadian) {
      clock.Seconds -= used;
      if (--clock.Stones == 0) clock = {system.PeriodTime, system.Stones, true};
    }
  }
  return true;
}

TEST(TimePlan, NoSimulatedGameLosesOnTime) {
  // Long games (two thirds of the board's points as own moves), each move
  // costing 0.1 s beyond its plan for overrun and lag.
  const struct {
    TimeSystem System;
    int Points;
  } cases[] = {
      {{TimeSystem::Absolute, 60}, 81},          {{TimeSystem::Absolute, 20}, 81},
      {{TimeSystem::Absolute, 300}, 169},        {{TimeSystem::Absolute, 900}, 361},
      {{TimeSystem::ByoYomi, 60, 5, 1}, 81},     {{TimeSystem::ByoYomi, 0, 30, 3}, 361},
      {{TimeSystem::ByoYomi, 600, 30, 5}, 361},  {{TimeSystem::Canadian, 60, 60, 0, 15}, 81},
      {{TimeSystem::Canadian, 0, 30, 0, 25}, 169}, {{TimeSystem::Canadian, 600, 300, 0, 25}, 361},
  };
  for (const auto& c : cases) {
    // Every move also at the longest an unclear root may take, and with
    // shorter horizons that spend the main time sooner.
    for (const double extend : {1.0, 2.0, 4.0})
      for (const double horizon : {1.0 / 3, 0.25})
        EXPECT_TRUE(SurvivesGame(c.System, c.Points, c.Points * 2 / 3, 0.05, 0.05, extend, horizon))
            << "system " << c.System.Type << " main " << c.System.MainTime << " board " << c.Points
            << " extension " << extend << " horizon " << horizon;
  }
}

TEST(TimePlan, SuddenDeathOutlastsAnOpponentThatPlaysOn) {
  // An opponent that never passes nor resigns keeps the game going long after
  // the board is settled (a 13x13 game against such a peer reached move 282).
  // Games of twice as many moves as points: each of ours costs its plan plus
  // 0.02 s of answering; the empty points fall to a quarter of the board and
  // stay there.
  const struct {
    int Points;
    double Main;
  } cases[] = {{81, 20}, {81, 60}, {169, 60}, {169, 120}, {361, 300}};
  for (const auto [points, main] : cases) {
    const TimeSystem system{TimeSystem::Absolute, main};
    ClockState clock{main, 0, true};
    int survived = 0;
    for (; survived < points && clock.Seconds > 0; ++survived) {
      const int empty = std::max(points / 4, points - 2 * survived);
      clock.Seconds -= PlanMoveSeconds(PlanInput{system, clock, empty, 1.0}) + 0.02;
    }
    EXPECT_GE(survived, points) << "board " << points << " main " << main;
  }
}

TEST(TimePlan, OwnClockFollowsTheMoves) {
  TimeSystem canadian{TimeSystem::Canadian, 10, 30, 0, 3};
  ClockState clock;
  kairo::gtp::ChargeClock(canadian, clock, 4);
  EXPECT_DOUBLE_EQ(6, clock.Seconds);
  kairo::gtp::ChargeClock(canadian, clock, 8);  // 6 s of main time, 2 s of the period
  EXPECT_EQ(2, clock.Stones);
  EXPECT_DOUBLE_EQ(28, clock.Seconds);
  kairo::gtp::ChargeClock(canadian, clock, 5);
  kairo::gtp::ChargeClock(canadian, clock, 5);  // the period's stones done: a new period
  EXPECT_EQ(3, clock.Stones);
  EXPECT_DOUBLE_EQ(30, clock.Seconds);
}

}  // namespace

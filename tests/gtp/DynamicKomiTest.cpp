// Dynamic komi in handicap games: the linear value and how the situational
// mode follows the winrates without leaving the linear band.
#include <gtest/gtest.h>

#include "DynamicKomi.h"

namespace {

using kairo::gtp::CDynamicKomi;
using kairo::gtp::DynamicKomiSettings;
using kairo::gtp::LinearKomiOffset;

TEST(DynamicKomi, LinearFallsFromTheHandicapsWorthToNothing) {
  DynamicKomiSettings s;  // linear, 7 points a stone
  struct Case {
    int width, handicap, moves, halfPoints;
  } cases[] = {
      {19, 0, 0, 0},     {19, 4, 4, 55},   {19, 4, 100, 28}, {19, 4, 200, 0},
      {19, 9, 250, 0},   {9, 2, 2, 27},    {9, 2, 40, 0},    {13, 3, 50, 21},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LinearKomiOffset(s, c.width, c.handicap, c.moves), c.halfPoints)
        << c.width << " " << c.handicap << " " << c.moves;
  s.Type = DynamicKomiSettings::Off;
  EXPECT_EQ(LinearKomiOffset(s, 19, 4, 4), 0);
  s.Type = DynamicKomiSettings::Linear;
  s.EndMove = 20;
  EXPECT_EQ(LinearKomiOffset(s, 19, 2, 10), 14);
}

TEST(DynamicKomi, SituationalFollowsTheWinratesWithinTheBand) {
  DynamicKomiSettings s;
  s.Type = DynamicKomiSettings::Situational;
  s.EndMove = 1000;  // a band that barely narrows over these moves
  s.ForWhite = true;
  for (const int side : {0, 1}) {
    CDynamicKomi k;
    const int start = k.Offset(s, 19, 2, 2, side);
    EXPECT_EQ(start, 28);
    // Winning easily: the komi moves against us a point a move.
    k.Observe(s, 0.95, side);
    const int next = k.Offset(s, 19, 2, 3, side);
    EXPECT_EQ(next, side == 1 ? start - 2 : start) << side;  // Black already gives the most
    // Losing: it moves for us, never past the linear value on the other side.
    for (int i = 0; i < 100; ++i) k.Observe(s, 0.1, side), k.Offset(s, 19, 2, 4 + i, side);
    const int low = k.Offset(s, 19, 2, 104, side);
    EXPECT_EQ(low, side == 1 ? LinearKomiOffset(s, 19, 2, 104) : -LinearKomiOffset(s, 19, 2, 104))
        << side;
    // In between nothing moves.
    k.Observe(s, 0.6, side);
    EXPECT_EQ(k.Offset(s, 19, 2, 104, side), low);
    k.Reset();
    EXPECT_EQ(k.Offset(s, 19, 2, 2, side), 28);
  }
  CDynamicKomi even;
  EXPECT_EQ(even.Offset(s, 19, 0, 10, 1), 0);  // even games keep the real komi
  // By default the side that gives the stones keeps the real komi.
  for (const auto mode : {DynamicKomiSettings::Linear, DynamicKomiSettings::Situational}) {
    DynamicKomiSettings d;
    d.Type = mode;
    CDynamicKomi k;
    EXPECT_EQ(k.Offset(d, 19, 4, 4, 1), 0);
    k.Observe(d, 0.1, 1);
    EXPECT_EQ(k.Offset(d, 19, 4, 5, 1), 0);
    EXPECT_EQ(k.Offset(d, 19, 4, 4, 0), 55);
  }
}

}  // namespace

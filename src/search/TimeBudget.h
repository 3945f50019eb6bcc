// Time and playout budgets of one move: the nominal and maximum thinking time
// from the time situation, the per-move share of a game's playout budget, and
// the planning that charges a playout budget for the moves already made.
#pragma once

#include <cstdint>

#include "player/TimeControl.h"

namespace KR_NS {

class CBoard;

// Stands for "no limit" in both time budgets of a game without a clock.
constexpr int32_t UnlimitedTime = 1215752192;

struct TimeBudget {
  int32_t Nominal;  // A: the search may stop after this (centiseconds)
  int32_t Maximum;  // B: the search stops after this (centiseconds)
};

// A and B of a move: 1/20 of the time left as nominal and 1/10 as maximum
// under sudden death, the period time for both under byo-yomi, and never
// less than 10 and 12 centiseconds.
TimeBudget ComputeTimeBudget(const TimeControl& control, const tsit& situation);

// The playouts a move may spend out of left playouts still in the game; on
// 19x19 the share grows as the game advances to move 160.
int32_t PlayoutAllotment(int32_t left, int moveCount);

// PlayoutsLeft at the start of a move of a game with budget playouts in all:
// the budget less what the allotment would have given each of the moves that
// made the stones on board.
int32_t PlanPlayoutsLeft(int32_t budget, const CBoard& board);

struct PlayoutTargets {
  int32_t Average;
  int32_t Maximum;
  bool Emergency;  // no playouts were left: the search runs on a minimum
};

// The two playout budgets of a move from what is left of the game's budget.
PlayoutTargets ComputePlayoutTargets(int32_t left, int moveCount);

}  // namespace KR_NS

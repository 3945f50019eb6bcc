// The game clock of one side as GTP describes it, and the thinking time of
// the next move planned from it so that the engine never loses on time.
#pragma once

namespace kairo::gtp {

struct TimeSystem {
  enum Kind { None, Absolute, ByoYomi, Canadian };
  Kind Type = None;
  double MainTime = 0;    // seconds
  double PeriodTime = 0;  // byo-yomi: one period; Canadian: the whole period
  int Periods = 0;        // byo-yomi: number of periods
  int Stones = 0;         // Canadian: stones to play in one period
};

// What the clock of one side shows: seconds left in main time, or in the
// current overtime period with stones (Canadian) or periods (byo-yomi) left.
struct ClockState {
  double Seconds = 0;
  int Stones = 0;  // 0 while in main time
  bool Known = false;  // false until a time_left or the time settings
};

struct PlanInput {
  TimeSystem System;
  ClockState Clock;
  int EmptyPoints = 0;  // empty points of the board
  double Margin = 1.0;  // seconds kept back on every move for lag
  // Own moves still to come per empty point, the sudden-death plan's
  // horizon: a game ends with about a third of the board still empty for
  // each side's count of moves.
  double MovesPerPoint = 1.0 / 3;
};

// Seconds of thinking for the next move; never more than the clock allows
// after the margin, and at least a short minimum (in sudden death, once the
// reserve for the moves to come is spent, a small share of what is left).
// Returns a negative value when the time system sets no limit.
double PlanMoveSeconds(const PlanInput& in);

// The longest the next move may take when the search asks for more than its
// planned seconds: planned times factor, but never more than a quarter of
// the main time left after the margin (plus half an overtime move when there
// is overtime), keeping in sudden death the least cost of a move for twice
// as many moves as there are empty points, and only while more than half of the main time is left:
// never more than planned later, in overtime or without a clock.
double LongestMoveSeconds(const PlanInput& in, double planned, double factor);

// Charges elapsed seconds of our own move to a clock we keep ourselves
// between time_left reports.
void ChargeClock(const TimeSystem& system, ClockState& clock, double elapsed);

}  // namespace kairo::gtp

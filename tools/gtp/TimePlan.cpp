#include "TimePlan.h"

#include <algorithm>

namespace kairo::gtp {

namespace {

// The shortest search worth starting; the engine still answers in time.
constexpr double MinimumSeconds = 0.05;
// The shortest search at all, when sudden death is nearly spent.
constexpr double ShortestSeconds = 0.002;
// Kept back in sudden death for each move still to come: what a move costs
// beyond its search (the answer, the controller, the wire).
constexpr double PerMoveOverhead = 0.1;

// Own moves still to come, from the empty points: the moves the main time
// is shared by.
double MovesToPlan(const PlanInput& in) {
  return std::max(12.0, in.EmptyPoints * std::max(0.01, in.MovesPerPoint));
}
// The moves whose overhead sudden death keeps in reserve: those a long game
// (two thirds of the empty points as own moves) plays beyond the plan's
// horizon; a third of the empty points at the default horizon.
double MovesToReserve(const PlanInput& in) {
  return std::max(12.0, in.EmptyPoints * (2.0 / 3 - std::min(1.0 / 3, in.MovesPerPoint)));
}

// Seconds one overtime move may use, after the margin.
double OvertimePerMove(const TimeSystem& s, double margin) {
  if (s.Type == TimeSystem::ByoYomi && s.Periods > 0) return s.PeriodTime - margin;
  if (s.Type == TimeSystem::Canadian && s.Stones > 0) return s.PeriodTime / s.Stones - margin;
  return 0;
}

}  // namespace

double PlanMoveSeconds(const PlanInput& in) {
  const TimeSystem& s = in.System;
  if (s.Type == TimeSystem::None) return -1;
  const double margin = std::max(0.0, in.Margin);
  ClockState clock = in.Clock;
  if (!clock.Known) clock = {s.MainTime, 0, true};
  if (clock.Seconds <= 0 && clock.Stones == 0 && s.Type != TimeSystem::Absolute) {
    // Main time is over: the first overtime period starts with this move.
    clock.Seconds = s.PeriodTime;
    clock.Stones = s.Type == TimeSystem::Canadian ? s.Stones : s.Periods;
  }

  double plan;
  if (clock.Stones > 0) {
    if (s.Type == TimeSystem::Canadian) {
      // The period's time left shared by the stones still to play in it.
      plan = clock.Seconds / clock.Stones - margin;
    } else {
      // Byo-yomi: every move must end inside the current period.
      plan = clock.Seconds - margin;
    }
    return std::max(MinimumSeconds, plan);
  }

  // Main time: an even share of what is left, plus part of one overtime move
  // when there is overtime to fall back on.
  const double overtime = std::max(0.0, OvertimePerMove(s, margin));
  const double moves = MovesToPlan(in);
  if (overtime > 0) {
    // Running over main time is safe while the move ends inside overtime.
    const double usable = clock.Seconds - margin;
    plan = std::min(usable / moves + 0.5 * overtime, std::max(0.0, usable) + overtime);
  } else {
    // Sudden death: the moves to come keep their overhead in reserve.
    const double usable = clock.Seconds - margin - PerMoveOverhead * MovesToReserve(in);
    plan = std::min(usable / moves, usable / 4);
    // With that reserve spent (an opponent playing on long after the board
    // is settled), a move takes a small share of what is left rather than a
    // fixed minimum, so the clock runs down by shares instead of a constant.
    if (plan < MinimumSeconds)
      return std::clamp(clock.Seconds / (4.0 * in.EmptyPoints + 24), ShortestSeconds, MinimumSeconds);
  }
  return std::max(MinimumSeconds, plan);
}

double LongestMoveSeconds(const PlanInput& in, double planned, double factor) {
  const TimeSystem& s = in.System;
  if (s.Type == TimeSystem::None || factor <= 1) return planned;
  const ClockState clock = in.Clock.Known ? in.Clock : ClockState{s.MainTime, 0, true};
  // Time borrowed from later moves comes from the first half of main time
  // only: what is left then keeps the plain plan's reserve for a long game.
  if (clock.Stones > 0 || clock.Seconds <= 0.5 * s.MainTime) return planned;
  const double margin = std::max(0.0, in.Margin);
  double cap = (clock.Seconds - margin) / 4 + 0.5 * std::max(0.0, OvertimePerMove(s, margin));
  // Sudden death keeps the least a move costs for twice as many moves as
  // there are empty points (captures refill the board).
  if (s.Type == TimeSystem::Absolute)
    cap = std::min(cap, clock.Seconds - margin - 2 * (PerMoveOverhead + MinimumSeconds) * in.EmptyPoints);
  return std::max(planned, std::min(planned * factor, cap));
}

void ChargeClock(const TimeSystem& s, ClockState& clock, double elapsed) {
  if (s.Type == TimeSystem::None) return;
  if (!clock.Known) clock = {s.MainTime, 0, true};
  if (clock.Stones == 0) {
    clock.Seconds -= elapsed;
    if (clock.Seconds > 0 || s.Type == TimeSystem::Absolute) return;
    // Into overtime: what main time did not cover came from the first period.
    elapsed = -clock.Seconds;
    clock.Seconds = s.PeriodTime;
    clock.Stones = s.Type == TimeSystem::Canadian ? s.Stones : s.Periods;
  }
  if (s.Type == TimeSystem::Canadian) {
    clock.Seconds -= elapsed;
    if (--clock.Stones == 0) {
      clock.Seconds = s.PeriodTime;
      clock.Stones = s.Stones;
    }
  } else if (elapsed > s.PeriodTime) {
    clock.Stones = std::max(0, clock.Stones - 1);  // a period used up
    clock.Seconds = s.PeriodTime;
  } else {
    clock.Seconds = s.PeriodTime;  // the period starts again after each move
  }
}

}  // namespace kairo::gtp

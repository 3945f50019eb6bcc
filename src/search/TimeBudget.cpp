/*
 * Turns a clock situation into centisecond limits and a game's playout budget into limits for one
 * move. PlanPlayoutsLeft and ComputePlayoutTargets share PlayoutAllotment, so past moves are
 * charged by the same rule that funds the next one.
 */
#include "search/TimeBudget.h"

#include <algorithm>

#include "board/CBoard.h"

namespace KR_NS {

TimeBudget ComputeTimeBudget(const TimeControl& control, const tsit& situation) {
  // 64-bit products: a host's time left in seconds may be large.
  int64_t nominal = UnlimitedTime, maximum = UnlimitedTime;
  if (control.Mode == 1) {
    nominal = int64_t{situation.time} * 100 / 20;
    maximum = std::max<int64_t>(situation.time, 0) * 100;
  } else if (control.Mode == 2) {
    nominal = int64_t{situation.time} * 100 / 20 + int64_t{control.PeriodTime} * 100;
    const int64_t periods = int64_t{control.PeriodCount} * control.PeriodTime + situation.time;
    maximum = std::max<int64_t>(periods, 0) * 100;
  }
  nominal = std::max<int64_t>(nominal, 0);
  nominal = std::min<int64_t>(std::max<int64_t>(nominal, 10), UnlimitedTime);
  maximum = std::min<int64_t>(std::max<int64_t>(maximum, 12), UnlimitedTime);
  // With 600 seconds under Mode 1, nominal is 3000 and maximum drops from 60000 to 6000. The floor
  // of 12 survives, as nominal is at least 10.
  maximum = std::min(maximum, 2 * nominal);
  return {static_cast<int32_t>(nominal), static_cast<int32_t>(maximum)};
}

int32_t PlayoutAllotment(int32_t left, int moveCount) {
  int32_t share;
  if (N == 9) {
    share = left / 30;
  } else if (N == 13) {
    share = left / 60;
  } else {
    // Both forms give left / 80 at move 160, so the share does not jump there.
    share = moveCount > 160 ? left / 80 : left / (240 - moveCount);
  }
  return std::max(share, 50);
}

int32_t PlanPlayoutsLeft(int32_t budget, const CBoard& board) {
  int32_t left = budget;
  const int stones = A - board.Empties;
  if (stones < 0) return left;
  int moveCount = stones;
  // Charges every second move: 5 stones cost three allotments, at counts 5, 3 and 1. The floor of
  // 50 can take left below zero, which ComputePlayoutTargets reports as an emergency.
  for (int i = (stones + 2) / 2; i > 0; --i) {
    left -= PlayoutAllotment(left, moveCount);
    moveCount -= 2;
  }
  return left;
}

PlayoutTargets ComputePlayoutTargets(int32_t left, int moveCount) {
  if (left <= 0) return {50, 100, true};
  const int32_t average = PlayoutAllotment(left, moveCount);
  return {average, 2 * average, false};
}

}  // namespace KR_NS

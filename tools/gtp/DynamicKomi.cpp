#include "DynamicKomi.h"

#include <algorithm>
#include <cmath>

namespace kairo::gtp {

namespace {

int DefaultEndMove(int width) { return width <= 9 ? 40 : width <= 13 ? 100 : 200; }

}  // namespace

int LinearKomiOffset(const DynamicKomiSettings& s, int width, int handicap, int moves) {
  if (s.Type == DynamicKomiSettings::Off || handicap <= 0) return 0;
  const int end = s.EndMove > 0 ? s.EndMove : DefaultEndMove(width);
  const double left = std::max(0.0, 1.0 - static_cast<double>(moves) / end);
  return static_cast<int>(std::lround(2 * s.PointsPerStone * handicap * left));
}

int CDynamicKomi::Offset(const DynamicKomiSettings& s, int width, int handicap, int moves,
                         int side) {
  cap_ = side == 1 && !s.ForWhite ? 0 : LinearKomiOffset(s, width, handicap, moves);
  if (cap_ == 0) return 0;
  if (s.Type != DynamicKomiSettings::Situational) return cap_;
  started_ = true;
  // Situational: the linear value shifted by what the search's winrates
  // showed, never further from the real komi than the linear value is.
  return std::clamp(cap_ + adjust_, -cap_, cap_);
}

void CDynamicKomi::Observe(const DynamicKomiSettings& s, double winrate, int side) {
  if (s.Type != DynamicKomiSettings::Situational || !started_ || cap_ == 0) return;
  // A point a move: against us when we win easily, for us when we lose.
  // White's komi rises when White needs help or Black can give more.
  int step = 0;
  if (winrate > s.HighWinrate) step = -2;
  else if (winrate < s.LowWinrate) step = 2;
  if (side == 0) step = -step;
  // Kept within the band the clamp allows, so that a long run one way does
  // not take as long to undo.
  adjust_ = std::clamp(adjust_ + step, -2 * cap_, 0);
}

}  // namespace kairo::gtp

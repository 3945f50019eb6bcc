// Scores of a finished position by a fixed per-point rule, in half points
// from Black's view after komi and handicap: area scoring, and a territory
// variant that does not count the eyes of groups touching a neutral point.
#pragma once

#include "CBoard.h"

namespace KR_NS {

// Owner of an on-board point: a stone's colour; for an empty point the colour
// of all four neighbours (frame counting for both), else 0.
inline int Owner(const CBoard& board, int p) {
  const int* b = board.tBoard;
  return b[p] | (b[p + S] & b[p + 1] & b[p - S] & b[p - 1]);
}

int AreaScore(const CBoard& board);
int TerritoryScore(const CBoard& board);
// TerritoryScore under Japanese rules, else AreaScore.
int Score(const CBoard& board);

}  // namespace KR_NS

// Scoring of finished positions by a fixed local rule per point, in half
// points from Black's view after komi and handicap compensation.
#pragma once

#include "CBoard.h"

namespace KR_NS {

// Owner of an on-board point: a stone's colour; for an empty point 1 or 2
// when all four neighbours hold that colour or the frame, else 0.
inline int Owner(const CBoard& board, int p) {
  const int* b = board.tBoard;
  return b[p] | (b[p + S] & b[p + 1] & b[p - S] & b[p - 1]);
}

// Area scoring: stones and single-point eyes.
int AreaScore(const CBoard& board);
// Territory variant of area scoring: the eyes of every string that touches
// a neutral empty point, directly or through other such strings and empty
// points, do not count. Stamps the neutral points and every point the flood
// enters with the board's current visit generation.
int TerritoryScore(const CBoard& board);
// TerritoryScore when the board's Japanese flag is set, else AreaScore.
int Score(const CBoard& board);
// Sign of Score: +1 Black won, -1 White won, 0 draw.
int PlayoutResult(const CBoard& board);

}  // namespace KR_NS

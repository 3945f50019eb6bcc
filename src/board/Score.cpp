#include "board/Score.h"

namespace KR_NS {

namespace {

// Half points of an owner value: nothing, Black, White.
constexpr int PointValue[3] = {0, 2, -2};

// Komi and one point to White per handicap stone.
int Compensation(const CBoard& board) { return -board.Komi - 2 * board.Handicap; }

}  // namespace

int AreaScore(const CBoard& board) {
  int s = Compensation(board);
  for (int r = N; r >= 1; --r)
    for (int p = r * S + N; p > r * S; --p) s += PointValue[Owner(board, p)];
  return s;
}

int TerritoryScore(const CBoard& board) {
  board.NewMark();
  int s = Compensation(board);
  int queue[A];
  int tail = 0;
  for (int r = N; r >= 1; --r) {
    for (int p = r * S + N; p > r * S; --p) {
      int v = PointValue[Owner(board, p)];
      s += v;
      if (v == 0) {
        board.SetMark(p);
        queue[tail++] = p;
      }
    }
  }
  // Spread from the neutral points into the strings that touch them, on
  // through their other liberties, and take back the eyes found there.
  const int* b = board.tBoard;
  for (int head = 0; head < tail; ++head) {
    int x = queue[head];
    for (int d = 3; d >= 0; --d) {
      int y = x + Dir4[d];
      if (board.IsMarked(y)) continue;
      bool enter = b[y] == EMPTY || (b[y] != OFFBOARD && (b[x] == EMPTY || b[y] == b[x]));
      if (!enter) continue;
      board.SetMark(y);
      queue[tail++] = y;
      if (b[y] == EMPTY) s -= PointValue[Owner(board, y)];
    }
  }
  return s;
}

int Score(const CBoard& board) { return board.Japanese ? TerritoryScore(board) : AreaScore(board); }

int PlayoutResult(const CBoard& board) {
  int s = Score(board);
  return (s > 0) - (s < 0);
}

}  // namespace KR_NS

/*
 * Sums a value per point, two for Black and minus two for White, then takes off komi and one full
 * point per handicap stone. The territory variant also queues the points owned by nobody and
 * floods out from them, subtracting the eyes it reaches. It stamps the board's shared visit marks,
 * so a caller's own generation ends here.
 */
#include "Score.h"

namespace KR_NS {

namespace {
constexpr int PointValue[4] = {0, 2, -2, 0};
}

int AreaScore(const CBoard& board) {
  int s = -board.Komi - 2 * board.Handicap;
  for (int r = 1; r <= N; ++r)
    for (int col = 1; col <= N; ++col) s += PointValue[Owner(board, Point(col, r))];
  return s;
}

int TerritoryScore(const CBoard& board) {
  const int* b = board.tBoard;
  board.NewMark();
  int s = -board.Komi - 2 * board.Handicap;
  int queue[P];
  int n = 0;
  for (int r = 1; r <= N; ++r)
    for (int col = 1; col <= N; ++col) {
      const int p = Point(col, r);
      const int v = PointValue[Owner(board, p)];
      s += v;
      if (v == 0) {
        board.SetMark(p);
        queue[n++] = p;
      }
    }
  // Eyes connected to a neutral point through empty points and strings count for nobody.
  for (int h = 0; h < n; ++h) {
    const int x = queue[h];
    for (int i = 3; i >= 0; --i) {
      const int y = x + Dir4[i];
      if (board.IsMarked(y) || b[y] == OFFBOARD) continue;
      // From a stone the flood cannot cross directly to an opposing stone.
      const bool enter = b[y] == EMPTY || b[x] == EMPTY || b[x] == b[y];
      if (!enter) continue;
      board.SetMark(y);
      queue[n++] = y;
      if (b[y] == EMPTY) s -= PointValue[Owner(board, y)];
    }
  }
  return s;
}

int Score(const CBoard& board) { return board.Japanese ? TerritoryScore(board) : AreaScore(board); }

}  // namespace KR_NS

/*
 * Turns each finished playout into running sums from the view of the side to move at the root: its
 * score goes to the total and to its first move, its final ownership to per-point counters.
 */
#include "search/CRootStats.h"

#include "board/Score.h"

namespace KR_NS {

void CRootStats::Reset(const CMCNode* node, const CBoard& root, int komiShift) {
  RootNode = node;
  RootSide = root.ToMove;
  Hash = root.StoneHash;
  Komi = root.Komi;
  KomiShift = komiShift;
  auto clear = [](Sums& s) {
    s.Count.store(0, std::memory_order_relaxed);
    s.Score.store(0, std::memory_order_relaxed);
    s.Square.store(0, std::memory_order_relaxed);
  };
  clear(Total);
  for (int p = 0; p < P; ++p) {
    clear(ByMove[p]);
    OwnCount[p].store(0, std::memory_order_relaxed);
    EnemyCount[p].store(0, std::memory_order_relaxed);
  }
}

// Bump loads and stores separately, so two unlocked callers could lose an addition.
void CRootStats::AddScore(Sums& s, int64_t score) {
  Bump(s.Count, 1);
  Bump(s.Score, score);
  Bump(s.Square, score * score);
}

void CRootStats::Add(const CBoard& board, int played) {
  const int black = Score(board) + KomiShift;
  // With RootSide 1, a shifted Black score of 7 is recorded as -7.
  const int64_t score = RootSide == 0 ? black : -black;
  AddScore(Total, score);
  // A move outside 0..P-1 counts in Total only.
  if (played >= 0 && played < P) AddScore(ByMove[played], score);
  // RootSide 1 gives own 2 and enemy 1; a point with any other owner counts for neither.
  const int own = RootSide + 1, enemy = 2 - RootSide;
  for (int r = 1; r <= N; ++r) {
    for (int p = r * S + 1; p <= r * S + N; ++p) {
      const int owner = Owner(board, p);
      if (owner == own) Bump(OwnCount[p], 1);
      else if (owner == enemy) Bump(EnemyCount[p], 1);
    }
  }
}

}  // namespace KR_NS

// Ownership and score statistics of one search root over every playout
// through it, for hosts that show territory and score. The search counts
// them only while a host asks for them: the tree points at the statistics
// and the descent adds each playout whose path starts at that root's node,
// under the node's statistics lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/CBoard.h"

namespace KR_NS {

class CMCNode;

class CRootStats {
 public:
  // Starts counting the playouts through node, the node of root; komiShift
  // (half points) is added to every playout's score from Black's view,
  // undoing an adjustment of the searched position's komi.
  void Reset(const CMCNode* node, const CBoard& root, int komiShift);
  // Whether these are the statistics of node as the node of root.
  bool Counts(const CMCNode* node, const CBoard& root) const {
    return RootNode == node && Hash == root.StoneHash && RootSide == root.ToMove && Komi == root.Komi;
  }
  // Adds the finished playout on board whose first move from the root was
  // played. Only under the root node's statistics lock.
  void Add(const CBoard& board, int played);

  const CMCNode* Node() const { return RootNode; }
  int Side() const { return RootSide; }
  int64_t Playouts() const { return Total.Count.load(std::memory_order_relaxed); }

  // Score statistics of a set of playouts, in half points for the side to
  // move at the root.
  struct Sums {
    std::atomic<int64_t> Count{0};
    std::atomic<int64_t> Score{0};
    std::atomic<int64_t> Square{0};
  };
  const Sums& Overall() const { return Total; }
  const Sums& AfterMove(int move) const { return ByMove[move]; }
  // Playouts that ended with p owned by the side to move at the root, and by
  // the other side.
  int64_t Own(int p) const { return OwnCount[p].load(std::memory_order_relaxed); }
  int64_t Enemy(int p) const { return EnemyCount[p].load(std::memory_order_relaxed); }

 private:
  static void Bump(std::atomic<int64_t>& c, int64_t v) {
    c.store(c.load(std::memory_order_relaxed) + v, std::memory_order_relaxed);
  }
  static void AddScore(Sums& s, int64_t score);

  const CMCNode* RootNode = nullptr;
  int RootSide = 0;
  int KomiShift = 0;
  uint64_t Hash = 0;
  int Komi = 0;
  Sums Total;
  Sums ByMove[P];
  std::atomic<int64_t> OwnCount[P] = {};
  std::atomic<int64_t> EnemyCount[P] = {};
};

}  // namespace KR_NS

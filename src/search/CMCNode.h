// A tree node: the candidate moves of a position that the search visits
// often enough, with their child entries and priors, the node's own playout
// statistics (AMAF by first-play shape, ownership over the first playouts)
// and the progressive-widening state. Nodes live in the node pool of their
// CMCTree and are published through their entry's Pin.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/CBoard.h"
#include "search/CHashEntry.h"
#include "search/CSpinLock.h"

namespace KR_NS {

class CMCTree;
class CPatternPlayer;

// Candidate moves of a position at most: every on-board point and the pass.
constexpr int M = A + 1;

// A statistic that one thread changes under a lock while others read it
// without one: relaxed atomic loads and stores, no read-modify-write needed.
using Counter = std::atomic<int32_t>;
inline int32_t Read(const Counter& c) { return c.load(std::memory_order_relaxed); }
inline void Add(Counter& c, int32_t v) {
  c.store(c.load(std::memory_order_relaxed) + v, std::memory_order_relaxed);
}

class CMCNode {
 public:
  // Ownership statistics cover the first StatsLimit playouts of the node.
  static constexpr int DefaultStatsLimit = 63;

  // Makes the node for entry's position on board: statistics, weights with
  // the boost of ladder-capturable two-liberty strings, and the children
  // with priors from player. board's History receives trial moves past its
  // last move and its visit marks are used, so it must be private to the
  // calling thread.
  void Initialise(CHashEntry& entry, CBoard& board, CMCTree& tree, CPatternPlayer& player);
  // Builds the child list of board's position: legal moves less symmetric
  // duplicates and, without ko, formally settled points and true eyes;
  // priors from player; ordered by prior x multiplier; InitialWidth open.
  void GenerateChildren(const CBoard& board, CPatternPlayer& player);

  // Value of the own entry, from the side to move here.
  float GetValue() const { return Entry->GetValue(); }

  // Child i (0 <= i < ChildCount). The arrays are permuted under the
  // widening lock while selection reads them without it: every element is
  // read and written whole, so a reader sees a valid move, entry and prior.
  int Move(int i) const { return Moves[i].load(std::memory_order_relaxed); }
  CHashEntry* ChildEntry(int i) const { return Entries[i].load(std::memory_order_relaxed); }
  float Prior(int i) const { return Priors[i].load(std::memory_order_relaxed); }
  void SetPrior(int i, float prior) { Priors[i].store(prior, std::memory_order_relaxed); }
  // Exchanges children i and j; only under the widening lock or while the
  // node is private to one thread.
  void SwapChildren(int i, int j);
  // Open children, read without a lock.
  int Open() const { return OpenCount.load(std::memory_order_acquire); }
  // The sort key of child i: prior x the tree's multiplier of (Side, move).
  float SortKey(int i) const;

  int32_t StatsLimit;
  int32_t Side;              // side to move, 0 Black, 1 White
  int32_t Shapes[P];         // tShapeCode of every point when the node was made
  // Guarded by StatsLock: the node's own statistics.
  Counter Playouts;
  Counter PlayoutSum;
  Counter nAMAF[P];          // playouts whose side to move first played p in shape Shapes[p]
  Counter vAMAF[P];          // sum of their results
  Counter OwnCount[P];       // among the first StatsLimit: p owned by the side to move
  Counter AgreeCount[P];     // among the first StatsLimit: p's owner won
  kairo::CSpinLock StatsLock;
  uint8_t PriorsAdjusted;    // priors multiplied by the ownership factors
  WeightBlock Weights[2];    // the board's playout weights, boosted, Black then White
  uint64_t PositionHash;     // StoneHash of the position
  CMCNode* Next;             // node pool list links
  CMCNode* Previous;
  int32_t Mark;              // visit mark of the multiplier update
  // Guards the child order, OpenCount and the widening fields.
  kairo::CSpinLock WideningLock;
  CHashEntry* Entry;         // the entry whose Pin this node is
  CMCTree* Tree;
  int32_t KoRestricted;      // ko or a refused repetition: no pruning
  std::atomic<int32_t> OpenCount;
  int32_t ChildCount;
  int32_t WideningStep;      // length of the next widening interval, in Games
  std::atomic<int32_t> NextWidening;  // Games of the entry at which the next child opens
  int32_t UrgencyCountdown;  // widening steps before an urgency insertion may be tried
  std::atomic<int32_t> Moves[M];        // point of each child move, 0 the pass
  std::atomic<CHashEntry*> Entries[M];  // entry after each move, null when creation failed
  std::atomic<float> Priors[M];

 private:
  void BoostLadderWeights(CBoard& board);
  void AppendChildren(const CBoard& board);
  void RemoveSymmetricChildren(const CBoard& board);
  void PruneSettledPoints(const CBoard& board, CPatternPlayer& player);
  void ApplyNetworkPriors(const CBoard& board, CPatternPlayer& player);
  void RemoveChild(int i);
  void OrderChildren();
};

}  // namespace KR_NS

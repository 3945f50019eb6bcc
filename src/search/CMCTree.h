// The search's node store: a transposition table of CHashEntry slots found by
// the position key with linear probing, aged out by generation (Date), plus
// the pool of CMCNode records, the pattern players that rate new nodes' moves
// (one per worker thread), the prior multipliers learned during a search and
// the search parameters of this board size.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/CBoard.h"
#include "search/CHashEntry.h"
#include "search/CMCNode.h"
#include "search/CRootStats.h"
#include "search/CSpinLock.h"

namespace KR_NS {

class CPatternPlayer;
class CPolicyNet;

// Where the priors of new nodes come from: the gammas of the pattern player,
// the policy network (its probabilities spread over the children the mass
// the gammas give them), or a mix of the two.
enum class PriorSource { Gammas = 0, Network = 1, Mixed = 2 };

// Parameters of the selection formula and of progressive widening.
struct SearchParameters {
  int InitialWidth;          // children open after expansion
  int WideningStart;         // Games of the first widening step, and its length
  float WideningGrowth;      // growth factor of the widening step
  int UrgencySpacing;        // widening steps between urgency insertions
  float UrgencyThreshold;    // AMAF urgency an urgency insertion needs
  int ExpansionThreshold;    // Games an entry needs before it gets a node
  float AMAFBonusWeight;
  float ExplorationWeight;
  float PriorWeight;         // a of the prior coefficient a * F^e + b
  float PriorOffset;         // b
  float PriorExponent;       // e
};

constexpr SearchParameters ParametersOfSize() {
  if (N == 9) return {7, 931, 1.94f, 2, 5.0f, 60, 15.0f, 0.04f, 3.5f, 0.0f, 0.5f};
  if (N == 13) return {9, 671, 2.03f, 2, 5.0f, 60, 15.0f, 0.04f, 6.0f, 0.0f, 0.5f};
  return {4, 109, 1.6f, 2, 5.0f, 60, 15.0f, 0.002f, 2.1f, 60.0f, 0.5f};
}

class CMCTree : public SearchParameters {
 public:
  // Slots probed per position.
  static constexpr int ProbeWindow = 16;
  // Entries of a new tree.
  static constexpr int DefaultSize = 10000;
  // Entries at most: larger requests are cut to this (about 1.5 GB).
  static constexpr int MaxSize = 1 << 26;

  CMCTree();
  ~CMCTree();
  CMCTree(const CMCTree&) = delete;
  CMCTree& operator=(const CMCTree&) = delete;

  int GetSize() const { return Size; }
  // Frees every node and replaces the table by entries fresh entries (0 or
  // less keeps the present size, more than MaxSize gives MaxSize; when the
  // new array cannot be allocated the old one is kept, emptied). Date
  // restarts at 1, the counters at 0.
  void Clear(int entries);

  // The current entry of board's position, or null.
  CHashEntry* Lookup(const CBoard& board) { return Lookup(board.PositionKey()); }
  CHashEntry* Lookup(uint64_t key);
  // The current entry, written when missing; null when the probe window
  // holds no free slot (Failures grows). Lock-free.
  CHashEntry* FindOrCreate(const CBoard& board) { return FindOrCreate(board.PositionKey()); }
  CHashEntry* FindOrCreate(uint64_t key);
  // FindOrCreate for the search root, which must exist: when the window is
  // full of current entries, starts the next generation (dropping the old
  // tree) and creates the entry there. Only while no worker runs.
  CHashEntry& FindOrCreateRoot(const CBoard& board);

  // Start of a search: Date += 1 and the counters back to 0. Then the driver
  // looks up the root in the old generation (LookupPrevious), Restamps it
  // with Date and calls Collect. Only while no worker runs.
  void NewGeneration();
  // The entry of board's position stamped Date - 1, or null.
  CHashEntry* LookupPrevious(const CBoard& board);
  // Carries entry and everything reachable from it into generation d.
  void Restamp(CHashEntry& entry, int d);
  // Moves every used node whose entry is not current to the free list.
  void Collect();

  // Gives entry its node once (expansion marker, then the node; the marker
  // stays when a child entry could not be created). Concurrent callers race
  // on Pin; one wins.
  void Expand(CHashEntry& entry, CBoard& board, int patternIndex);
  // Rebuilds the children of a node (the root at the start of a search)
  // with pattern player 0. Only while no worker runs.
  void GenerateRootChildren(CMCNode& root, const CBoard& board);

  // Node pool. Allocate takes a recycled or new record and initialises it.
  CMCNode* Allocate(CHashEntry& entry, CBoard& board, int patternIndex);
  void Free(CMCNode* node);
  // Deletes every record of both lists.
  void FreeAll();
  int UsedNodes() const;
  int FreeNodes() const;
  // The used list, for checks and diagnostics: the first node, then ->Next.
  CMCNode* FirstUsed() const { return UsedHead; }
  // Slot i of the table (0 <= i < GetSize()), for checks and diagnostics.
  const CHashEntry& Slot(int i) const { return Table[i]; }

  // The reserved non-null Pin value that is not a node.
  static CMCNode* ExpansionMarker();
  // Whether a Pin value is a real node.
  static bool IsNode(const CMCNode* pin) { return pin != nullptr && pin != ExpansionMarker(); }
  // The entry's node, or null for none or the marker.
  static CMCNode* NodeOf(const CHashEntry& entry) {
    CMCNode* pin = entry.Pin.load(std::memory_order_acquire);
    return IsNode(pin) ? pin : nullptr;
  }

  // One pattern player per worker thread; rebuilt when the count changes.
  void SetPatternPlayerCount(int n);
  int PatternPlayerCount() const { return PatternPlayers; }
  CPatternPlayer& PatternPlayer(int i);

  // The source of new nodes' priors; Network and Mixed fall back to the
  // gammas when the build has no network. NetworkShare: the network's share
  // of each prior under Mixed, 0 to 1.
  PriorSource Priors;
  float NetworkShare = 0.5f;
  // The network evaluator that goes with pattern player `player` (same
  // thread), made on first use; null when the build has no network.
  CPolicyNet* PolicyNetFor(const CPatternPlayer& player);

  // All prior multipliers back to 1.
  void ResetPriorMultipliers();
  float PriorMultiplier(int side, int move) const { return PriorMultipliers[side * P + move]; }

  // Counters since the last NewGeneration or Clear: entries found current,
  // entries written, creations that found no free slot. Every probe adds to
  // them: they get a cache line of their own, away from what probes read.
  alignas(64) std::atomic<int32_t> Hits{0};
  std::atomic<int32_t> Creations{0};
  std::atomic<int32_t> Failures{0};
  alignas(64) int32_t Date = 1;
  // The root statistics the descent fills, null when no host asks for them;
  // changed only while the workers are paused.
  std::atomic<CRootStats*> RootStats{nullptr};

  // Strength multiplier per (side to move, point), index side * P + point.
  float PriorMultipliers[2 * P];
  // Scratch list of the multiplier update.
  std::vector<CMCNode*> MultiplierNodes;

 private:
  uint32_t StartSlot(uint64_t key) const {
    return static_cast<uint32_t>(key) % static_cast<uint32_t>(Size);
  }
  void PushUsed(CMCNode* node);
  void Unlink(CMCNode* node);
  void PushFree(CMCNode* node);

  std::unique_ptr<CHashEntry[]> Table;
  int32_t Size = 0;
  std::unique_ptr<CPatternPlayer[]> PatternPlayerArray;
  int PatternPlayers = 0;
  std::unique_ptr<std::unique_ptr<CPolicyNet>[]> PolicyNets;  // one per pattern player
  CMCNode* UsedHead = nullptr;
  CMCNode* FreeHead = nullptr;
  // List lengths, changed under the pool lock, readable at any time.
  std::atomic<int> Used{0};
  std::atomic<int> FreeCount{0};
  kairo::CSpinLock PoolLock;
};

}  // namespace KR_NS

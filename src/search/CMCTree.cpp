// The node store: probing, lock-free entry creation, generations, the node
// pool and expansion.
#include "search/CMCTree.h"

#include <new>

#include "features/CPatternPlayer.h"
#include "network/CPolicyNet.h"

// The build's default prior source (CMake option KAIRO_PRIORS).
#ifndef KR_DEFAULT_PRIORS
#define KR_DEFAULT_PRIORS 0
#endif

namespace KR_NS {

namespace {

// The expansion marker's address: a static byte that no node can occupy.
char MarkerByte;

}  // namespace

// The address only serves comparisons: no node lies behind it, so a Pin must be tested against it
// before being followed, as Restamp does.
CMCNode* CMCTree::ExpansionMarker() { return reinterpret_cast<CMCNode*>(&MarkerByte); }

CMCTree::CMCTree()
    : SearchParameters(ParametersOfSize()), Priors(static_cast<PriorSource>(KR_DEFAULT_PRIORS)) {
  Clear(DefaultSize);
  ResetPriorMultipliers();
  SetPatternPlayerCount(1);
}

CMCTree::~CMCTree() { FreeAll(); }

// Nodes go first because they refer to entries of the table being replaced or wiped. A request of
// 0 or less keeps the present size, and a larger one than MaxSize is cut to it. Old and new table
// exist side by side until the allocation has succeeded. Stamps of 0 under Date 1 then mark every
// slot as free.
void CMCTree::Clear(int entries) {
  FreeAll();
  const int size = entries <= 0 ? Size : entries < MaxSize ? entries : MaxSize;
  if (size != Size || !Table) {
    // A size the machine cannot give keeps the old table.
    if (CHashEntry* table = new (std::nothrow) CHashEntry[static_cast<size_t>(size)]) {
      Table.reset(table);
      Size = size;
    }
  }
  for (int i = 0; i < Size; ++i) {
    CHashEntry& e = Table[i];
    e.Stamp.store(0, std::memory_order_relaxed);
    e.Pin.store(nullptr, std::memory_order_relaxed);
    e.Games.store(0, std::memory_order_relaxed);
    e.ValueSum.store(0, std::memory_order_relaxed);
    e.Key = 0;
  }
  Date = 1;
  Hits = 0;
  Creations = 0;
  Failures = 0;
}

// A slot with another stamp does not end the scan, since a current entry may lie behind it. The
// stamp is tested before Key: its acquire load pairs with the release store in FindOrCreate, so a
// matching stamp guarantees a fully written entry.
CHashEntry* CMCTree::Lookup(uint64_t key) {
  uint32_t slot = StartSlot(key);
  for (int i = 0; i < ProbeWindow; ++i) {
    CHashEntry& e = Table[slot];
    if (e.Stamp.load(std::memory_order_acquire) == Date && e.Key == key) {
      Hits.fetch_add(1, std::memory_order_relaxed);
      return &e;
    }
    if (++slot == static_cast<uint32_t>(Size)) slot = 0;
  }
  return nullptr;
}

// Finds a position only between NewGeneration and the reuse of its slot, while its stamp is still
// one behind Date.
CHashEntry* CMCTree::LookupPrevious(const CBoard& board) {
  const uint64_t key = board.PositionKey();
  uint32_t slot = StartSlot(key);
  for (int i = 0; i < ProbeWindow; ++i) {
    CHashEntry& e = Table[slot];
    if (e.Stamp.load(std::memory_order_relaxed) == Date - 1 && e.Key == key) return &e;
    if (++slot == static_cast<uint32_t>(Size)) slot = 0;
  }
  return nullptr;
}

// Reserves the first stale slot, then scans the rest of the window, as the key may sit further on.
// With date 5, a slot stamped 3 becomes 6 while reserved, and either 5 once written or 3 again if
// the key turns up. Null means that all ProbeWindow slots hold other current positions.
CHashEntry* CMCTree::FindOrCreate(uint64_t key) {
  const int32_t date = Date;
  for (;;) {
    CHashEntry* reserved = nullptr;
    int32_t reservedStamp = 0;
    bool restart = false;
    uint32_t slot = StartSlot(key);
    for (int i = 0; i < ProbeWindow && !restart; ++i) {
      CHashEntry& e = Table[slot];
      if (++slot == static_cast<uint32_t>(Size)) slot = 0;
      int32_t stamp = e.Stamp.load(std::memory_order_acquire);
      if (stamp == date) {
        if (e.Key != key) continue;
        if (reserved) reserved->Stamp.store(reservedStamp, std::memory_order_release);
        Hits.fetch_add(1, std::memory_order_relaxed);
        return &e;
      }
      // With a slot in hand, slots under write are passed over, so no thread waits while holding a
      // reservation. A thread after the same key scans in the same order and stops at our slot,
      // which prevents duplicates.
      if (reserved) continue;
      // Another thread is writing this slot, perhaps for this very position:
      // look again from the start once it is done.
      if (stamp > date) {
        restart = true;
      } else if (e.Stamp.compare_exchange_strong(stamp, date + 1, std::memory_order_acquire)) {
        reserved = &e;
        reservedStamp = stamp;
      } else {
        restart = true;
      }
    }
    if (restart) {
      if (reserved) reserved->Stamp.store(reservedStamp, std::memory_order_release);
      continue;
    }
    if (!reserved) {
      Failures.fetch_add(1, std::memory_order_relaxed);
      return nullptr;
    }
    // The reserved stamp keeps readers away from these plain writes, so the current date must be
    // stored last. The old Pin has to go, as its node may already serve another entry.
    reserved->Key = key;
    reserved->Pin.store(nullptr, std::memory_order_relaxed);
    reserved->Games.store(0, std::memory_order_relaxed);
    reserved->ValueSum.store(0, std::memory_order_relaxed);
    reserved->Stamp.store(date, std::memory_order_release);
    Creations.fetch_add(1, std::memory_order_relaxed);
    return reserved;
  }
}

CHashEntry& CMCTree::FindOrCreateRoot(const CBoard& board) {
  if (CHashEntry* e = FindOrCreate(board)) return *e;
  // Every slot of the window holds a current position: give up the carried
  // tree rather than the search.
  NewGeneration();
  // No entry carries the new date yet, so this recycles every node and the retry finds a free
  // slot. Workers must be idle.
  Collect();
  return *FindOrCreate(board);
}

void CMCTree::NewGeneration() {
  // One increment makes every entry stale without touching the table. A slot reserved at that
  // moment would carry exactly the new date, so no thread may be creating entries.
  Date += 1;
  Hits = 0;
  Creations = 0;
  Failures = 0;
}

// Stamping before descending visits an entry reached by several move orders once and ends the
// recursion on cycles. A leftover marker is cleared so that the entry can be expanded again.
void CMCTree::Restamp(CHashEntry& entry, int d) {
  if (entry.Stamp.load(std::memory_order_relaxed) != d - 1) return;
  entry.Stamp.store(d, std::memory_order_relaxed);
  CMCNode* pin = entry.Pin.load(std::memory_order_relaxed);
  if (pin == ExpansionMarker()) {
    entry.Pin.store(nullptr, std::memory_order_relaxed);
  } else if (pin) {
    for (int i = pin->ChildCount - 1; i >= 0; --i)
      if (CHashEntry* child = pin->ChildEntry(i)) Restamp(*child, d);
  }
}

void CMCTree::Collect() {
  kairo::CSpinGuard guard(PoolLock);
  for (CMCNode* node = UsedHead; node;) {
    // PushFree overwrites Next, so the successor is saved first.
    CMCNode* next = node->Next;
    if (node->Entry->Stamp.load(std::memory_order_relaxed) != Date) {
      Unlink(node);
      PushFree(node);
    }
    node = next;
  }
}

void CMCTree::Expand(CHashEntry& entry, CBoard& board, int patternIndex) {
  CMCNode* expected = nullptr;
  if (entry.Pin.load(std::memory_order_relaxed) != nullptr) return;
  // One thread wins this exchange and the others return. If the expansion then fails, for want of
  // memory or of a child entry, the marker stays and blocks further attempts until Restamp clears
  // it.
  if (!entry.Pin.compare_exchange_strong(expected, ExpansionMarker(), std::memory_order_relaxed))
    return;
  CMCNode* node = Allocate(entry, board, patternIndex);
  if (!node) return;
  for (int i = node->ChildCount - 1; i >= 0; --i) {
    if (!node->ChildEntry(i)) {
      Free(node);
      return;
    }
  }
  // The release store makes the finished node visible before its pointer.
  entry.Pin.store(node, std::memory_order_release);
}

void CMCTree::GenerateRootChildren(CMCNode& root, const CBoard& board) {
  root.GenerateChildren(board, PatternPlayer(0));
}

CMCNode* CMCTree::Allocate(CHashEntry& entry, CBoard& board, int patternIndex) {
  CMCNode* node;
  {
    kairo::CSpinGuard guard(PoolLock);
    node = FreeHead;
    if (node) {
      FreeHead = node->Next;
      --FreeCount;
    } else {
      node = new (std::nothrow) CMCNode;
      if (!node) return nullptr;
    }
    PushUsed(node);
  }
  // Runs outside the lock so that other threads can allocate meanwhile. The node is already in the
  // used list, where Collect reads its Entry, so Collect must not overlap with this.
  node->Initialise(entry, board, *this, PatternPlayer(patternIndex));
  return node;
}

void CMCTree::Free(CMCNode* node) {
  kairo::CSpinGuard guard(PoolLock);
  Unlink(node);
  PushFree(node);
}

// Leaves the Pins of the table dangling; Clear resets them right afterwards.
void CMCTree::FreeAll() {
  kairo::CSpinGuard guard(PoolLock);
  for (CMCNode* list : {UsedHead, FreeHead}) {
    while (list) {
      CMCNode* next = list->Next;
      delete list;
      list = next;
    }
  }
  UsedHead = FreeHead = nullptr;
  Used = 0;
  FreeCount = 0;
}

int CMCTree::UsedNodes() const { return Used; }
int CMCTree::FreeNodes() const { return FreeCount; }

void CMCTree::PushUsed(CMCNode* node) {
  node->Previous = nullptr;
  node->Next = UsedHead;
  if (UsedHead) UsedHead->Previous = node;
  UsedHead = node;
  ++Used;
}

// For nodes of the used list only, with PoolLock held; the free list keeps no back links.
void CMCTree::Unlink(CMCNode* node) {
  if (node->Previous)
    node->Previous->Next = node->Next;
  else
    UsedHead = node->Next;
  if (node->Next) node->Next->Previous = node->Previous;
  --Used;
}

void CMCTree::PushFree(CMCNode* node) {
  node->Previous = nullptr;
  node->Next = FreeHead;
  FreeHead = node;
  ++FreeCount;
}

// A changed count discards all players and their networks, so references from PatternPlayer become
// invalid. An equal count keeps them.
void CMCTree::SetPatternPlayerCount(int n) {
  if (n < 1) n = 1;
  if (n == PatternPlayers) return;
  PatternPlayerArray.reset(new CPatternPlayer[static_cast<size_t>(n)]);
  PolicyNets.reset(new std::unique_ptr<CPolicyNet>[static_cast<size_t>(n)]);
  PatternPlayers = n;
}

CPatternPlayer& CMCTree::PatternPlayer(int i) { return PatternPlayerArray[i]; }

CPolicyNet* CMCTree::PolicyNetFor(const CPatternPlayer& player) {
  // The player's position in the array selects its network: the third player gives 2. The network
  // is built on first use and kept even when unavailable, so it is not constructed again on each
  // call.
  const std::ptrdiff_t i = &player - PatternPlayerArray.get();
  if (i < 0 || i >= PatternPlayers) return nullptr;
  std::unique_ptr<CPolicyNet>& net = PolicyNets[i];
  if (!net) {
    net.reset(new (std::nothrow) CPolicyNet());
    if (!net) return nullptr;
  }
  return net->Available() ? net.get() : nullptr;
}

void CMCTree::ResetPriorMultipliers() {
  // At 1 the sort key of a child equals its plain prior.
  for (float& m : PriorMultipliers) m = 1.0f;
}

}  // namespace KR_NS

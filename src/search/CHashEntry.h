// One slot of the search's transposition table: a position's key, its visit
// count and value sum, and its tree node once it has one.
#pragma once

#include <atomic>
#include <cstdint>

namespace KR_NS {

class CMCNode;

struct CHashEntry {
  // The position's node; null when none; the expansion marker while a node
  // is being made or after making one failed (CMCTree::IsNode tells them apart).
  std::atomic<CMCNode*> Pin{nullptr};
  // Playouts through the position and the sum of their results (+1 win,
  // -1 loss of the side to move here); changed by atomic addition only.
  std::atomic<int32_t> Games{0};
  std::atomic<int32_t> ValueSum{0};
  // Generation in which the entry was written; Date + 1 while a thread is
  // writing it. Written with release order after Key, read with acquire
  // before Key, so a reader that sees the current Date also sees the key.
  std::atomic<int32_t> Stamp{0};
  // PositionKey of the position; written only while the slot is reserved.
  uint64_t Key = 0;

  // Mean result from the side to move here; 0 when unvisited.
  float GetValue() const {
    const int32_t games = Games.load(std::memory_order_relaxed);
    return games == 0 ? 0.0f
                      : static_cast<float>(ValueSum.load(std::memory_order_relaxed)) /
                            static_cast<float>(games);
  }
  // Adds one finished playout seen from the side to move here.
  void AddResult(int v) {
    Games.fetch_add(1, std::memory_order_relaxed);
    if (v != 0) ValueSum.fetch_add(v, std::memory_order_relaxed);
  }
};

}  // namespace KR_NS

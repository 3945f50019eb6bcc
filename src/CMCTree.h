// The search's node store: a transposition table of positions.
#pragma once

#include <atomic>

#include "Geometry.h"

namespace KR_NS {

class CMCTree {
 public:
  // Entries of the hash table.
  int GetSize() const { return Size; }
  // Empties the table, giving it entries entries (0 keeps the present size).
  void Clear(int entries) {
    if (entries != 0) Size = entries;
  }

  void SetPatternPlayerCount(int) {}
  std::atomic<int> StubPlayouts{0};

 private:
  int Size = 10000;  // the constructor's size
};

}  // namespace KR_NS

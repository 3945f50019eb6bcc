// The opening book: play counts of position-and-move pairs, keyed so that
// the eight symmetric copies of a pair share one entry.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "book/CGameObserver.h"

namespace KR_NS {

// One entry of a book table compiled into the build.
struct BookRecord {
  uint64_t Key;
  int Count[3];
};

// The book entries built into this size build, in increasing key order
// (none on 13x13 and 19x19).
extern const BookRecord* const BuiltInBook;
extern const int BuiltInBookSize;

class CGOBook : public CGameObserver {
 public:
  using Counts = std::array<int, 3>;

  void Begin() override { Index = 0; }
  int SetIndex(int index) override { return Index = index; }
  // Adds 1 to count Index of the entry of (board, move), made with zero
  // counts if new. An Index outside 0..2 counts nothing.
  void RecordMove(const CBoard& board, int move) override;

  // Inserts count records (an existing key gets the record's counts).
  void Insert(const BookRecord* records, int count);

  int Index = 0;  // which count RecordMove increments
  std::map<uint64_t, Counts> BookEntries;  // by CanonicalMoveKey of position and move
};

}  // namespace KR_NS

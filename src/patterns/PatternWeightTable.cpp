/*
 * Starts a table on its own empty slots, then repoints it at external ones.
 */
#include "patterns/PatternWeightTable.h"

namespace kairo {

PatternWeightTable::PatternWeightTable()
    : Storage(64, PatternSlot{0, 0}), Entries(Storage.data()), Mask(63), MaxProbes(4) {}

void PatternWeightTable::Attach(const PatternSlot* slots, uint32_t mask, uint32_t maxProbes) {
  // Swapping releases the memory; clear() would keep the capacity.
  std::vector<PatternSlot>().swap(Storage);
  Entries = slots;
  Mask = mask;
  MaxProbes = maxProbes;
}

}  // namespace kairo

// A fixed hash table from 64-bit pattern hashes to 32-bit values (pattern
// indices or float weights), probed within the aligned block of its home slot.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace kairo {

// One slot: the low 32 bits of the pattern hash and the value word (an int
// pattern index or an IEEE single weight). An empty slot is all zero.
struct PatternSlot {
  uint32_t Key;
  uint32_t Value;
};
static_assert(sizeof(PatternSlot) == 8, "slots are stored as 8 bytes");

class PatternWeightTable {
 public:
  // 64 empty slots of its own, probed 4 at a time.
  PatternWeightTable();

  // Drops the owned slots and reads from slots[0..mask] from now on; the
  // array is used in place and must outlive the table. Repeating it with
  // the same array changes nothing.
  void Attach(const PatternSlot* slots, uint32_t mask, uint32_t maxProbes);

  // The value word stored for hash, or null when it is absent. The home slot
  // comes from the high 32 bits; probe i examines home XOR i, so a lookup
  // never leaves the aligned block of MaxProbes slots around its home.
  const uint32_t* Lookup(uint64_t hash) const {
    const uint32_t key = static_cast<uint32_t>(hash);
    const uint32_t home = static_cast<uint32_t>(hash >> 32) & Mask;
    for (uint32_t i = 0; i < MaxProbes; ++i) {
      const PatternSlot& slot = Entries[home ^ i];
      // A hash whose low half is 0 must not match an empty slot.
      if (slot.Key == key && (key != 0 || slot.Value != 0)) return &slot.Value;
    }
    return nullptr;
  }

  // Starts loading the probe block of hash (MaxProbes slots, aligned), so
  // that a lookup issued a little later finds it in the cache.
  void Prefetch(uint64_t hash) const {
    const uint32_t home = static_cast<uint32_t>(hash >> 32) & Mask;
#if defined(__GNUC__)
    __builtin_prefetch(&Entries[home & ~(MaxProbes - 1)]);
#else
    (void)home;
#endif
  }

  // Pattern index stored for hash, 0 when absent (indices start at 1).
  int LookupIndex(uint64_t hash) const {
    const uint32_t* v = Lookup(hash);
    return v ? static_cast<int>(*v) : 0;
  }

  // Weight stored for hash; false when absent.
  bool LookupWeight(uint64_t hash, float& weight) const {
    const uint32_t* v = Lookup(hash);
    if (!v) return false;
    std::memcpy(&weight, v, sizeof weight);
    return true;
  }

  std::vector<PatternSlot> Storage;  // owned slots; empty once attached to learned data
  const PatternSlot* Entries;        // the slot array in use
  uint32_t Mask;                     // slots - 1, a power of two minus 1
  uint32_t MaxProbes;                // slots examined per lookup
};

}  // namespace kairo

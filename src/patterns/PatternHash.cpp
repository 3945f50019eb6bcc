#include "PatternHash.h"

#include "PatternTables.h"

namespace KR_NS {

static_assert(RingCount == kairo::PatternSizes, "one geometric table per ring");

void PatternHashes(const CBoard& board, int p, uint64_t hashes[RingCount]) {
  uint64_t h = 0;
  for (int k = 0; k < RingCount; ++k) hashes[k] = h ^= RingHash(board, p, k);
}

int GeometricPatterns(const CBoard& board, int p, int indices[RingCount]) {
  uint64_t h = 0;
  for (int k = 0; k < RingCount; ++k) {
    h ^= RingHash(board, p, k);
    const uint32_t* value = kairo::GeometricTables[k].Lookup(h);
    if (!value) return k;
    indices[k] = static_cast<int>(*value);
  }
  return RingCount;
}

float PlayoutPatternWeight(const CBoard& board, int p) {
  const uint64_t h0 = RingHash(board, p, 0);
  float a;
  if (!kairo::PlayoutTableA.LookupWeight(h0, a)) return 1.0f;
  float b;
  if (!kairo::PlayoutTableB.LookupWeight(h0 ^ RingHash(board, p, 1), b)) return a;
  return a * b;
}

}  // namespace KR_NS

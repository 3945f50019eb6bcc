#include "patterns/PatternHash.h"

#include "patterns/PatternTables.h"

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

// Ring 0 of an on-board point holds the on-board points among its eight
// neighbours: its hash read straight from the board (the XOR does not depend
// on the order) spares the ring table on the playout's hot path.
static uint64_t NeighbourRingHash(const CBoard& board, int p) {
  if (board.tBoard[p] == OFFBOARD) return RingHash(board, p, 0);
  const uint64_t* centred = &PatternKeyTable[(P - p) * PointStates];
  uint64_t h = 0;
  for (int d : Dir8) {
    const int q = p + d;
    if (board.tBoard[q] != OFFBOARD) h ^= centred[q * PointStates + PointState(board, q)];
  }
  return h;
}

float PlayoutPatternWeight(const CBoard& board, int p) {
  const uint64_t h0 = NeighbourRingHash(board, p);
  float a;
  if (!kairo::PlayoutTableA.LookupWeight(h0, a)) return 1.0f;
  float b;
  if (!kairo::PlayoutTableB.LookupWeight(h0 ^ RingHash(board, p, 1), b)) return a;
  return a * b;
}

}  // namespace KR_NS

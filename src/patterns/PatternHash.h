// Hashes of the geometric patterns around a point, and their lookups in the
// learned geometric and playout tables.
#pragma once

#include <cstdint>

#include "board/CBoard.h"
#include "patterns/CPatternRing.h"
#include "patterns/PatternKeys.h"

namespace KR_NS {

// State of the on-board point q seen from the side to move: 0 empty; own
// stones 1, 3, 5 and enemy stones 2, 4, 6 for strings of 1, 2, 3+ liberties.
inline int PointState(const CBoard& board, int q) {
  const int x = board.tBoard[q];
  if (x == EMPTY) return 0;
  int libs = board.tLibs[board.tString[q]];
  if (libs > 3) libs = 3;
  return x + (3 - 2 * x) * board.ToMove + 2 * libs - 2;
}

// XOR of the keys (q - p, state of q) over the points q of ring k of p.
inline uint64_t RingHash(const CBoard& board, int p, int k) {
  const CPatternRing& ring = PatternRing(p, k);
  // Keys relative to p: the key of point q is centred[q * PointStates + state].
  const uint64_t* centred = &PatternKeyTable[(P - p) * PointStates];
  uint64_t h = 0;
  for (int i = 0; i < ring.Size; ++i) {
    const int q = ring.tPoint[i];
    h ^= centred[q * PointStates + PointState(board, q)];
  }
  return h;
}

// Pattern hashes of sizes 0..11 around p: size k is the XOR of rings 0..k.
void PatternHashes(const CBoard& board, int p, uint64_t hashes[RingCount]);

// Looks the patterns of p up in the geometric tables, size 0 first, and
// stops at the first size that is absent. Writes the pattern indices of the
// sizes found to indices[0..] and returns how many sizes were found.
int GeometricPatterns(const CBoard& board, int p, int indices[RingCount]);

// RingHash(board, p, k) for rings 0 and 1, read from the board through the
// playout's ring keys.
uint64_t PlayoutRingHash(const CBoard& board, int p, int k);

// Weight of p's local pattern for the playout policy: playout table A's
// weight of the size-0 pattern, times table B's weight of the size-1 pattern
// when that is present too; 1.0 when the size-0 pattern is absent.
float PlayoutPatternWeight(const CBoard& board, int p);
// The same for points[0..n) (n at most 8) into weights[0..n): every hash
// first, with its table slots prefetched, then the lookups, so that the
// table reads of the points overlap.
void PlayoutPatternWeights(const CBoard& board, const int* points, int n, float* weights);

}  // namespace KR_NS

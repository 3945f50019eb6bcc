// Ring geometry of the geometric patterns: the ring distance, the pattern
// distance table and the twelve rings of points around every point.
#pragma once

#include "board/Geometry.h"

namespace KR_NS {

constexpr int MaxRingSize = 20;  // the widest ring, ring 11, holds 20 points
constexpr int RingCount = 12;    // rings 0..11, one per pattern size
constexpr int MaxRingDistance = 14;
// Distance of any pair involving a frame point; larger than any ring distance.
constexpr int OffBoardDistance = 99 * (2 * N + 1);

// |dx| + |dy| + max(|dx|, |dy|) over the columns and rows of two points:
// 2 for an orthogonal neighbour, 3 for a diagonal one, 4 two lines away.
constexpr int RingDistance(int p, int q) {
  int dx = p % S - q % S, dy = p / S - q / S;
  if (dx < 0) dx = -dx;
  if (dy < 0) dy = -dy;
  return dx + dy + (dx > dy ? dx : dy);
}

// The on-board points of one ring around a point, in decreasing point order.
struct CPatternRing {
  int Size;
  int tPoint[MaxRingSize];

  // Appends q; a full ring is a fatal error.
  void Add(int q);
};

// Entry [q * P + p]: the ring distance of p and q when both are on the
// board, else OffBoardDistance. Filled before main.
extern int PatternDistanceTable[P * P];
// Rings 0..11 of every point index: ring 0 holds the eight neighbours
// (distance 2 or 3), ring k > 0 the points at distance k + 3. Frame points
// have empty rings. Filled before main.
extern CPatternRing PatternRingTable[P][RingCount];

inline int PatternDistance(int p, int q) { return PatternDistanceTable[q * P + p]; }
inline const CPatternRing& PatternRing(int p, int k) { return PatternRingTable[p][k]; }

}  // namespace KR_NS

// Builds the pattern distance and ring tables at load time. The ring
// overflow check reports line 26 of this file, where it stands.
#include "patterns/CPatternRing.h"

#include "FatalError.h"

namespace KR_NS {

int PatternDistanceTable[P * P];
CPatternRing PatternRingTable[P][RingCount];

namespace {

int DistanceOrOffBoard(int p, int q) {
  return OnBoard(p) && OnBoard(q) ? RingDistance(p, q) : OffBoardDistance;
}

// Ring index of an on-board distance 1..14: the eight neighbours share ring 0.
int RingOfDistance(int d) { return d > 3 ? d - 3 : 0; }

}  // namespace

// Ring 11 is the widest: with the distance bound of 14 it holds exactly 20
// points, so this never fires.
void CPatternRing::Add(int q) {
  kairo::FatalIf(Size >= MaxRingSize, "Size >= MaxRingSize", "src/patterns/CPatternRing", 26);
  tPoint[Size++] = q;
}

namespace {

struct PatternGeometryBuilder {
  PatternGeometryBuilder() {
    for (int q = 0; q < P; ++q)
      for (int p = 0; p < P; ++p) PatternDistanceTable[q * P + p] = DistanceOrOffBoard(p, q);
    for (int p = 0; p < P; ++p) {
      for (CPatternRing& ring : PatternRingTable[p]) ring.Size = 0;
      for (int q = P - 1; q >= 0; --q) {
        const int d = PatternDistance(p, q);
        if (d >= 1 && d <= MaxRingDistance) PatternRingTable[p][RingOfDistance(d)].Add(q);
      }
    }
  }
} Builder;

}  // namespace

}  // namespace KR_NS

#include "patterns/PatternKeys.h"

#include "board/CRandom.h"

namespace KR_NS {

uint64_t PatternKeyTable[2 * P * PointStates];
uint64_t PlayoutRingKeys[12][PointStates];

namespace {

// Offsets are met in squares of growing half-width h around the centre,
// columns outer and rows inner. An offset met before (from a smaller square,
// or another (column, row) with the same r * S + b) keeps its keys, so the
// keys of near offsets are the same in every build whose stride leaves them
// distinct.
struct PatternKeyBuilder {
  PatternKeyBuilder() {
    for (uint64_t& key : PatternKeyTable) key = 0;
    kairo::CRandom64 random(0);
    for (int h = 1; h <= N + 1; ++h)
      for (int b = -h; b <= h; ++b)
        for (int r = -h; r <= h; ++r) {
          const int d = r * S + b;
          if (d < -P || d >= P || PatternKey(d, 0) != 0) continue;
          uint64_t* keys = &PatternKeyTable[(d + P) * PointStates];
          for (int s = PointStates - 1; s >= 0; --s) keys[s] = random.Next();
        }
    constexpr int Far[4] = {-2, -2 * S, 2, 2 * S};
    for (int i = 0; i < 12; ++i)
      for (int s = 0; s < PointStates; ++s)
        PlayoutRingKeys[i][s] = s == FrameState ? 0 : PatternKey(i < 8 ? Dir8[i] : Far[i - 8], s);
  }
} Builder;

}  // namespace

uint64_t PatternKeyAt(int dx, int dy, int s) { return PatternKey(dy * S + dx, s); }

}  // namespace KR_NS

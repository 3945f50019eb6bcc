#include "PatternKeys.h"

namespace KR_NS {

uint64_t PatternKeyTable[2 * P * PointStates];

namespace {

// The 64-bit additive lagged-Fibonacci generator with seed 0: 55 words and
// lags 23 and 54, as used for every Zobrist key set of the engine.
class KeyGenerator {
 public:
  KeyGenerator() {
    uint64_t s = 0;
    for (int k = 54; k >= 0; --k) x[k] = s = s * 7 + 123456789;
    for (int n = 0; n < 200; ++n) Next();
  }
  uint64_t Next() {
    i = i == 0 ? 54 : i - 1;
    j = j == 0 ? 54 : j - 1;
    return x[j] += x[i];
  }

 private:
  uint64_t x[55];
  int i = 23, j = 54;
};

// Offsets are met in squares of growing half-width h around the centre,
// columns outer and rows inner. An offset met before (from a smaller square,
// or another (column, row) with the same r * S + b) keeps its keys, so the
// keys of near offsets are the same in every build whose stride leaves them
// distinct.
struct PatternKeyBuilder {
  PatternKeyBuilder() {
    for (uint64_t& key : PatternKeyTable) key = 0;
    KeyGenerator random;
    for (int h = 1; h <= N + 1; ++h)
      for (int b = -h; b <= h; ++b)
        for (int r = -h; r <= h; ++r) {
          const int d = r * S + b;
          if (d < -P || d >= P || PatternKey(d, 0) != 0) continue;
          uint64_t* keys = &PatternKeyTable[(d + P) * PointStates];
          for (int s = PointStates - 1; s >= 0; --s) keys[s] = random.Next();
        }
  }
} Builder;

}  // namespace

uint64_t PatternKeyAt(int dx, int dy, int s) { return PatternKey(dy * S + dx, s); }

}  // namespace KR_NS

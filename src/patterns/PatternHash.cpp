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

namespace {

// PointState by side to move, colour and liberties (clamped to 3), with
// FrameState for a frame point: one table read instead of branches.
struct StateTable {
  uint8_t Of[2][4][4];
  constexpr StateTable() : Of() {
    for (int side = 0; side < 2; ++side)
      for (int libs = 0; libs < 4; ++libs) {
        const int l = libs < 1 ? 1 : libs;
        Of[side][EMPTY][libs] = 0;
        Of[side][OFFBOARD][libs] = FrameState;
        for (int x = 1; x <= 2; ++x) Of[side][x][libs] = static_cast<uint8_t>(x + (3 - 2 * x) * side + 2 * l - 2);
      }
  }
};
constexpr StateTable States;

// The state of any point of the padded board (PointState on the board,
// FrameState on the frame). tString of an empty or frame point is some
// point index, so the liberty read is harmless there.
inline int AnyPointState(const uint8_t (&of)[4][4], const CBoard& board, int q) {
  const unsigned libs = static_cast<unsigned>(board.tLibs[board.tString[q]]);
  return of[board.tBoard[q]][libs > 3 ? 3 : libs];
}

}  // namespace

uint64_t PlayoutRingHash(const CBoard& board, int p, int k) {
  if (board.tBoard[p] == OFFBOARD) return RingHash(board, p, k);
  const uint8_t(&of)[4][4] = States.Of[board.ToMove];
  uint64_t h = 0;
  if (k == 0) {
    // The eight neighbours are on the padded board.
    for (int i = 0; i < 8; ++i) h ^= PlayoutRingKeys[i][AnyPointState(of, board, p + Dir8[i])];
    return h;
  }
  // Two columns away from the first or last column is a frame point; two
  // rows away from the first or last row is off the padded board, and a
  // frame corner (point 0 or P - 1) stands in for it.
  const int below = p - 2 * S, above = p + 2 * S;
  const int far[4] = {p - 2, below < 0 ? 0 : below, p + 2, above >= P ? P - 1 : above};
  for (int i = 0; i < 4; ++i) h ^= PlayoutRingKeys[8 + i][AnyPointState(of, board, far[i])];
  return h;
}

namespace {

inline void PlayoutPatternHashes(const CBoard& board, int p, uint64_t hashes[2]) {
  hashes[0] = PlayoutRingHash(board, p, 0);
  kairo::PlayoutTableA.Prefetch(hashes[0]);
  hashes[1] = hashes[0] ^ PlayoutRingHash(board, p, 1);
  kairo::PlayoutTableB.Prefetch(hashes[1]);
}

inline float PlayoutPatternWeightOf(const uint64_t hashes[2]) {
  float a;
  if (!kairo::PlayoutTableA.LookupWeight(hashes[0], a)) return 1.0f;
  float b;
  if (!kairo::PlayoutTableB.LookupWeight(hashes[1], b)) return a;
  return a * b;
}

}  // namespace

float PlayoutPatternWeight(const CBoard& board, int p) {
  uint64_t hashes[2];
  PlayoutPatternHashes(board, p, hashes);
  return PlayoutPatternWeightOf(hashes);
}

void PlayoutPatternWeights(const CBoard& board, const int* points, int n, float* weights) {
  uint64_t hashes[8][2];
  for (int i = 0; i < n; ++i) PlayoutPatternHashes(board, points[i], hashes[i]);
  for (int i = 0; i < n; ++i) weights[i] = PlayoutPatternWeightOf(hashes[i]);
}

}  // namespace KR_NS

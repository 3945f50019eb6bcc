// Ring geometry and pattern keys of each size build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "patterns/CPatternRing.h"
#include "patterns/PatternKeys.h"

namespace {

using namespace KR_NS;

// Ring sizes 0..11 around a point, counted on the board.
std::vector<int> RingSizes(int p) {
  std::vector<int> sizes;
  for (int k = 0; k < RingCount; ++k) sizes.push_back(PatternRing(p, k).Size);
  return sizes;
}

TEST(PatternGeometry, DistanceTable) {
  const int offBoard = N == 9 ? 1881 : N == 13 ? 2673 : 3861;
  EXPECT_EQ(OffBoardDistance, offBoard);
  const int c = Point((N + 1) / 2, (N + 1) / 2);
  struct Case {
    int dx, dy, distance;
  } cases[] = {{0, 0, 0}, {1, 0, 2}, {0, -1, 2}, {1, 1, 3}, {-2, 0, 4}, {2, 1, 5},
               {-2, -2, 6}, {3, -1, 7}, {4, 0, 8}, {-3, 3, 9}};
  for (const Case& t : cases) {
    const int q = c + t.dy * S + t.dx;
    EXPECT_EQ(PatternDistance(c, q), t.distance) << t.dx << "," << t.dy;
    EXPECT_EQ(PatternDistance(q, c), t.distance) << t.dx << "," << t.dy;
  }
  // A pair with a frame point, the pass point 0 included, is off the board.
  for (int p = 0; p < P; ++p) {
    EXPECT_EQ(PatternDistance(0, p), offBoard);
    EXPECT_EQ(PatternDistance(p, S), offBoard);  // S: left frame column, row 1
    EXPECT_EQ(PatternDistance(p, Point(N + 1, 1)), offBoard);
  }
  EXPECT_EQ(PatternDistance(Point(1, 1), Point(N, N)), 3 * (N - 1));
}

TEST(PatternGeometry, RingSizesInTheCentreAtAnEdgeAndInACorner) {
  struct Case {
    int n, col, row;
    std::vector<int> sizes;
  } cases[] = {
      {19, 10, 10, {8, 4, 8, 8, 8, 12, 12, 12, 16, 16, 16, 20}},  // open board
      {13, 7, 7, {8, 4, 8, 8, 8, 12, 12, 12, 16, 16, 16, 16}},
      {9, 5, 5, {8, 4, 8, 8, 8, 12, 12, 8, 8, 4, 0, 0}},
      {19, 19, 3, {5, 3, 4, 4, 3, 5, 4, 5, 5, 6, 5, 7}},
      {13, 13, 3, {5, 3, 4, 4, 3, 5, 4, 5, 5, 6, 5, 7}},
      {9, 9, 3, {5, 3, 4, 4, 3, 5, 4, 5, 5, 6, 5, 6}},
  };
  for (const Case& t : cases)
    if (t.n == N) {
      EXPECT_EQ(RingSizes(Point(t.col, t.row)), t.sizes) << t.col << "," << t.row;
    }
  // Each corner sees the same quarter of an open board.
  const std::vector<int> corner = {3, 2, 2, 3, 2, 4, 3, 4, 4, 5, 4, 6};
  for (int p : {Point(1, 1), Point(N, 1), Point(1, N), Point(N, N)}) {
    EXPECT_EQ(RingSizes(p), corner) << PointText(p);
  }
}

// Every ring holds exactly the on-board points at its distance, measured here
// by column and row so that a ring wrapping across an edge shows.
TEST(PatternGeometry, RingsHoldTheOnBoardPointsAtTheirDistanceInDecreasingOrder) {
  for (int p = 0; p < P; ++p) {
    for (int k = 0; k < RingCount; ++k) {
      const CPatternRing& ring = PatternRing(p, k);
      if (!OnBoard(p)) {
        EXPECT_EQ(ring.Size, 0) << p;
        continue;
      }
      std::set<int> expected;
      for (int q = 0; q < P; ++q) {
        if (!OnBoard(q)) continue;
        const int dx = std::abs(q % S - p % S), dy = std::abs(q / S - p / S);
        const int d = dx + dy + std::max(dx, dy);
        if (k == 0 ? d == 2 || d == 3 : d == k + 3) expected.insert(q);
      }
      const std::vector<int> held(ring.tPoint, ring.tPoint + ring.Size);
      EXPECT_EQ(std::set<int>(held.begin(), held.end()), expected) << PointText(p) << " ring " << k;
      for (int i = 1; i < ring.Size; ++i) EXPECT_GT(held[i - 1], held[i]);
    }
  }
}

void OverfillRing() {
  dup2(2, 1);  // death-test regexes read standard error
  CPatternRing ring{};
  for (int i = 0; i <= MaxRingSize; ++i) ring.Add(i);
  std::exit(0);
}

TEST(PatternGeometry, OverfullRingIsFatal) {
  CPatternRing ring{};
  for (int i = 0; i < MaxRingSize; ++i) ring.Add(i);
  EXPECT_EQ(ring.Size, MaxRingSize);
  EXPECT_EXIT(OverfillRing(), testing::ExitedWithCode(1),
              "^\nFatal error: Size >= MaxRingSize\nFile: src/patterns/CPatternRing\nLine: 26\n$");
}

// Reference values from an independent implementation of the generator and
// the square scan: the first offset met is (-1, -1); (7, 0) and (1, 6) are
// far ring positions whose keys differ on 9x9.
TEST(PatternKeys, KnownValues) {
  EXPECT_EQ(PatternKeyAt(-1, -1, 7), 0x5e34f9e1617bd9c2ull);
  EXPECT_EQ(PatternKeyAt(-1, -1, 0), 0x18f9bfc10fd83514ull);
  EXPECT_EQ(PatternKeyAt(0, 0, 0), 0x02c6d261e39b6414ull);
  EXPECT_EQ(PatternKeyAt(7, 0, 0), N == 9 ? 0xe5fb952e3e581bcfull : 0xcedb719e07282befull);
  EXPECT_EQ(PatternKeyAt(1, 6, 5), N == 9 ? 0x01a4457d4e4798b1ull : 0x2aaf97fe5c628769ull);
  EXPECT_EQ(PatternKey(-S - 1, 7), PatternKeyAt(-1, -1, 7));
}

// The keys a pattern around a point uses are all drawn and distinct; on 9x9
// some far ring positions share an offset (such as (6, 1) and (-5, 2)) and
// with it their keys, but never both lie on the board around one point.
TEST(PatternKeys, RingKeysAreDistinctAndNonZero) {
  std::set<uint64_t> keys;
  std::set<int> offsets;
  for (int dx = -7; dx <= 7; ++dx)
    for (int dy = -7; dy <= 7; ++dy) {
      const int d = std::abs(dx) + std::abs(dy) + std::max(std::abs(dx), std::abs(dy));
      if (d < 1 || d > MaxRingDistance) continue;
      offsets.insert(dy * S + dx);
      for (int s = 0; s < PointStates; ++s) {
        EXPECT_NE(PatternKeyAt(dx, dy, s), 0u);
        keys.insert(PatternKeyAt(dx, dy, s));
      }
    }
  EXPECT_EQ(offsets.size(), N == 9 ? 128u : 140u);
  EXPECT_EQ(keys.size(), offsets.size() * PointStates);
}

}  // namespace

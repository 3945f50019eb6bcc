// The shipped geometric pattern tables: their layout, and the patterns of the
// empty 19x19 board that every game starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "features/CPFFeatures.h"
#include "OwnedBoard.h"
#include "patterns/PatternHash.h"
#include "patterns/PatternTables.h"

namespace {

using namespace KR_NS;

// Whether the build holds trained tables (untrained ones are all empty).
bool Trained() {
  kairo::AttachLearnedTables();
  const kairo::PatternWeightTable& t = kairo::GeometricTables[0];
  for (uint32_t i = 0; i <= t.Mask; ++i)
    if (t.Entries[i].Key != 0 || t.Entries[i].Value != 0) return true;
  return false;
}

// Every index 1..levels of table k is present and none beyond: the largest
// index is the level count of Pattern(k).
TEST(LearnedPatternTables, IndicesRunFromOneToTheLevelsOfTheirSize) {
  if (!Trained()) GTEST_SKIP() << "the pattern tables are not trained";
  for (int k = 0; k < RingCount; ++k) {
    const kairo::PatternWeightTable& t = kairo::GeometricTables[k];
    const int levels = GeometricPatternLevels[k];
    std::vector<int> slots(levels + 1, 0);
    uint32_t largest = 0;
    long used = 0;
    for (uint32_t i = 0; i <= t.Mask; ++i) {
      const kairo::PatternSlot& s = t.Entries[i];
      if (s.Key == 0 && s.Value == 0) continue;
      ++used;
      largest = std::max(largest, s.Value);
      ASSERT_GE(s.Value, 1u) << k;
      ASSERT_LE(s.Value, static_cast<uint32_t>(levels)) << k;
      ++slots[s.Value];
    }
    EXPECT_EQ(largest, static_cast<uint32_t>(levels)) << k;
    int missing = 0, overfull = 0;
    for (int v = 1; v <= levels; ++v) {
      missing += slots[v] == 0;
      overfull += slots[v] > 8;  // at most one slot per symmetric image
    }
    // An index loses a slot only when its probe block is full; it rarely loses all.
    EXPECT_LT(missing, levels / 100 + 2) << k;
    EXPECT_EQ(overfull, 0) << k;
  }
}

struct EmptyBoard19 : testing::Test {
  void SetUp() override {
    if constexpr (N != 19) GTEST_SKIP() << "the points are those of the 19x19 board";
    if (!Trained()) GTEST_SKIP() << "the pattern tables are not trained";
  }
  std::vector<int> Found(int p) {
    int indices[RingCount];
    const int sizes = GeometricPatterns(position->board, p, indices);
    return std::vector<int>(indices, indices + sizes);
  }
  std::unique_ptr<OwnedBoard> position{new OwnedBoard()};
};

// The empty neighbourhood of the centre, out to six lines, is among the kept
// patterns of sizes 0..9. Out to seven lines (sizes 10 and 11) strong players
// left it too rarely in the training games for it to be kept.
TEST_F(EmptyBoard19, CentreIsFoundInTheTablesOfSizesZeroToNine) {
  EXPECT_GE(Found(Point(10, 10)).size(), 10u);
}

// Symmetric points of the empty board show symmetric images of one pattern,
// which the tables store under one index.
TEST_F(EmptyBoard19, SymmetricPointsShareTheirIndicesAtEverySize) {
  const std::vector<std::vector<int>> groups = {
      {Point(3, 3), Point(17, 3), Point(3, 17), Point(17, 17)},  // the four 3-3 points
      {Point(4, 3), Point(3, 4), Point(16, 3), Point(17, 4),     // the eight 4-3 points
       Point(4, 17), Point(3, 16), Point(16, 17), Point(17, 16)}};
  for (const std::vector<int>& group : groups) {
    const std::vector<int> first = Found(group[0]);
    EXPECT_EQ(first.size(), static_cast<size_t>(RingCount)) << PointText(group[0]);
    for (int p : group) EXPECT_EQ(Found(p), first) << PointText(p);
  }
}

}  // namespace

// The pattern weight table's probing, the learned tables as compiled in, and
// the pattern keys of the three size builds compared with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "HandTable.h"
#include "patterns/PatternTables.h"
#include "patterns/PatternWeightTable.h"

// Each size build exports the key of a relative position; the builds share
// every other name, so only these declarations are pulled in here.
namespace bs_9x9 { uint64_t PatternKeyAt(int dx, int dy, int s); }
namespace bs_13x13 { uint64_t PatternKeyAt(int dx, int dy, int s); }
namespace bs_19x19 { uint64_t PatternKeyAt(int dx, int dy, int s); }

namespace {

using kairo::HandTable;
using kairo::PatternWeightTable;

uint64_t Hash(uint32_t high, uint32_t low) { return static_cast<uint64_t>(high) << 32 | low; }

TEST(PatternWeightTable, DefaultTableIsSmallAndEmpty) {
  PatternWeightTable table;
  EXPECT_EQ(table.Storage.size(), 64u);
  EXPECT_EQ(table.Entries, table.Storage.data());
  EXPECT_EQ(table.Mask, 63u);
  EXPECT_EQ(table.MaxProbes, 4u);
  for (uint64_t h : {Hash(0, 0), Hash(5, 0), Hash(0, 1), Hash(0xffffffff, 0xffffffff)})
    EXPECT_EQ(table.Lookup(h), nullptr) << h;
}

// Slots are placed by hand: a key is found in the probe block of its home
// slot (home XOR 0..MaxProbes-1) and nowhere else.
TEST(PatternWeightTable, LookupProbesTheHomeBlockOnly) {
  HandTable hand(1023, 16);
  const uint32_t home = 0x25;  // block 0x20..0x2f
  auto put = [&](uint32_t slot, uint32_t key, uint32_t value) { hand.Slots[slot] = {key, value}; };
  put(home, 11, 1);          // probe 0
  put(home ^ 15, 12, 2);     // the last probe, slot 0x2a
  put(0x30, 13, 3);          // the next block
  put(0x1f, 14, 4);          // the block before
  put(home ^ 2, 15, 5);      // slot 0x27, probe 2 ...
  put(home ^ 1, 15, 6);      // ... after slot 0x24, probe 1: the first match wins
  put(home ^ 8, 0, 7);       // a key of 0 with a value is a stored pattern
  PatternWeightTable table;
  hand.AttachTo(table);
  EXPECT_TRUE(table.Storage.empty());
  struct Case {
    uint64_t hash;
    int value;  // 0: absent
  } cases[] = {
      {Hash(home, 11), 1},          {Hash(home, 12), 2},         {Hash(home, 13), 0},
      {Hash(home, 14), 0},          {Hash(0x30, 13), 3},         {Hash(0x1f, 14), 4},
      {Hash(home, 15), 6},          {Hash(home | 0x400, 11), 1},  // high bits above Mask
      {Hash(home ^ 7, 11), 1},      {Hash(home ^ 16, 11), 0},    // same block, other block
      {Hash(home, 0), 7},           {Hash(0x100, 0), 0},         // hash 0 on empty slots
  };
  for (const Case& c : cases) EXPECT_EQ(table.LookupIndex(c.hash), c.value) << std::hex << c.hash;

  // With 4 probes the block is 0x24..0x27: slots 0x25, 0x24, 0x27, 0x26;
  // slots 0x2a and 0x2d are out of reach.
  table.Attach(hand.Slots.data(), 1023, 4);
  EXPECT_EQ(table.LookupIndex(Hash(home, 11)), 1);
  EXPECT_EQ(table.LookupIndex(Hash(home, 15)), 6);
  EXPECT_EQ(table.LookupIndex(Hash(home, 12)), 0);
  EXPECT_EQ(table.LookupIndex(Hash(home, 0)), 0);
}

TEST(PatternWeightTable, InsertedEntriesAreFoundUntilTheirBlockIsFull) {
  HandTable hand(255, 16);
  // 17 keys with the same home: 16 fit its block, the 17th does not.
  for (uint32_t i = 0; i < 16; ++i) ASSERT_TRUE(hand.Insert(Hash(0x47, 100 + i), i + 1));
  EXPECT_FALSE(hand.Insert(Hash(0x47, 200), 99));
  EXPECT_TRUE(hand.InsertWeight(Hash(0x50, 300), 0.75f));
  PatternWeightTable table;
  hand.AttachTo(table);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(table.LookupIndex(Hash(0x47, 100 + i)), int(i + 1));
  EXPECT_EQ(table.Lookup(Hash(0x47, 200)), nullptr);
  float w = 0;
  EXPECT_TRUE(table.LookupWeight(Hash(0x50, 300), w));
  EXPECT_EQ(w, 0.75f);
  EXPECT_TRUE(table.LookupWeight(Hash(0x5f, 300), w));  // same block
  EXPECT_FALSE(table.LookupWeight(Hash(0x60, 300), w));
}

TEST(LearnedTables, AttachedInPlaceWithTheirShapes) {
  struct Shape {
    uint32_t mask, probes;
  } geometric[] = {{0x1ffff, 16}, {0x7ffff, 16}, {0x1ffff, 16}, {0x1ffff, 16},
                   {32767, 16},   {16383, 16},   {16383, 16},   {16383, 16},
                   {8191, 16},    {8191, 16},    {8191, 16},    {8191, 16}};
  for (int round = 0; round < 2; ++round) {  // attaching again changes nothing
    kairo::AttachLearnedTables();
    size_t total = 0;
    for (int k = 0; k < kairo::PatternSizes; ++k) {
      const PatternWeightTable& t = kairo::GeometricTables[k];
      EXPECT_EQ(t.Mask, geometric[k].mask) << k;
      EXPECT_EQ(t.MaxProbes, geometric[k].probes) << k;
      EXPECT_TRUE(t.Storage.empty());
      EXPECT_EQ(kairo::GeometricTableBytes(k), (t.Mask + 1) * 8u) << k;
      total += kairo::GeometricTableBytes(k);
    }
    EXPECT_EQ(kairo::PlayoutTableA.Mask, 65535u);
    EXPECT_EQ(kairo::PlayoutTableA.MaxProbes, 4u);
    EXPECT_EQ(kairo::PlayoutTableB.Mask, 0x1ffffu);
    EXPECT_EQ(kairo::PlayoutTableB.MaxProbes, 4u);
    EXPECT_EQ(kairo::PlayoutTableABytes(), 65536u * 8);
    EXPECT_EQ(kairo::PlayoutTableBBytes(), 131072u * 8);
    total += kairo::PlayoutTableABytes() + kairo::PlayoutTableBBytes();
    EXPECT_EQ(total, 9830400u);
    // The tables are separate records over separate arrays.
    EXPECT_NE(kairo::PlayoutTableA.Entries, kairo::GeometricTables[0].Entries);
    EXPECT_NE(kairo::GeometricTables[2].Entries, kairo::GeometricTables[3].Entries);
  }
  EXPECT_EQ(kairo::LearnedGammaBytes(), kairo::LearnedGammaCount * 4);
  EXPECT_EQ(kairo::LearnedGammaCount, 78443u);
  const float* gammas = kairo::LearnedGammas();
  EXPECT_TRUE(std::all_of(gammas, gammas + 78442, [](float g) { return g > 0; }));
}

// 13x13 and 19x19 give every ring position the same keys; 9x9 differs on
// exactly the 24 positions 6 or 7 lines away, in every state.
TEST(PatternKeys, SizeBuildsAgreeUpToFiveLines) {
  int positions = 0, differing = 0;
  for (int dx = -7; dx <= 7; ++dx)
    for (int dy = -7; dy <= 7; ++dy) {
      const int ax = std::abs(dx), ay = std::abs(dy);
      const int d = ax + ay + std::max(ax, ay);
      if (d < 1 || d > 14) continue;
      ++positions;
      const bool far = std::max(ax, ay) > 5;
      differing += far;
      for (int s = 0; s < 8; ++s) {
        const uint64_t k19 = bs_19x19::PatternKeyAt(dx, dy, s);
        EXPECT_EQ(bs_13x13::PatternKeyAt(dx, dy, s), k19) << dx << "," << dy << " state " << s;
        EXPECT_EQ(bs_9x9::PatternKeyAt(dx, dy, s) != k19, far) << dx << "," << dy << " state " << s;
      }
    }
  EXPECT_EQ(positions, 140);
  EXPECT_EQ(differing, 24);
}

}  // namespace

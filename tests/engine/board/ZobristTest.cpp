// The key tables are the seeded 64-bit generator's outputs in a fixed order.
#include <gtest/gtest.h>

#include <set>

#include "board/CRandom.h"
#include "board/Zobrist.h"

namespace {

using namespace KR_NS;

// Draws from a generator seeded with 0 and expects the stone, ko, pass and side keys in that
// order, each table filled from its highest index down. Stone key 0 belongs to no stone and is
// left out.
TEST(Zobrist, KeysAreTheGeneratorOutputsInTableOrder) {
  kairo::CRandom64 r(0);
  for (int i = 2 * P; i >= 1; --i) ASSERT_EQ(StoneKeys[i], r.Next()) << i;
  for (int i = P - 1; i >= 0; --i) ASSERT_EQ(KoKeys[i], r.Next()) << i;
  for (int i = 2; i >= 0; --i) ASSERT_EQ(PassKeys[i], r.Next()) << i;
  for (int i = 1; i >= 0; --i) ASSERT_EQ(SideKeys[i], r.Next()) << i;
  std::set<uint64_t> distinct(StoneKeys.begin() + 1, StoneKeys.end());
  distinct.insert(KoKeys.begin(), KoKeys.end());
  distinct.insert(PassKeys.begin(), PassKeys.end());
  distinct.insert(SideKeys.begin(), SideKeys.end());
  // On 9x9 this is 242 + 121 + 3 + 2 = 368 different keys.
  EXPECT_EQ(distinct.size(), static_cast<size_t>(2 * P + P + 3 + 2));
  // Pass counts above two share the last entry.
  EXPECT_EQ(PassKey(5), PassKeys[2]);
}

}  // namespace

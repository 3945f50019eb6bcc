// The node-table sizes that the registry gives the real size builds.
#include <gtest/gtest.h>

#include "KR-Multi.h"

namespace bs_9x9 { int ProbeTableSize(); }
namespace bs_13x13 { int ProbeTableSize(); }
namespace bs_19x19 { int ProbeTableSize(); }

namespace {

struct Sizes {
  int s9, s13, s19;
  bool operator==(const Sizes& o) const { return s9 == o.s9 && s13 == o.s13 && s19 == o.s19; }
};
std::ostream& operator<<(std::ostream& out, const Sizes& s) {
  return out << s.s9 << "/" << s.s13 << "/" << s.s19;
}
Sizes Now() { return {bs_9x9::ProbeTableSize(), bs_13x13::ProbeTableSize(), bs_19x19::ProbeTableSize()}; }

// One test: the registry's state lives for the whole process.
TEST(MemorySize, StoredSizesAreAppliedAndTheShrinkFlagReducesTheOthers) {
  EXPECT_EQ(Now(), (Sizes{-1, -1, -1}));  // no instances yet
  KR_SetMemorySize(50000, false);
  KR_Initialize();
  EXPECT_EQ(Now(), (Sizes{50000, 50000, 50000}));
  KR_SetMemorySize(60000, true);
  EXPECT_EQ(Now(), (Sizes{1000, 1000, 60000}));
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  EXPECT_EQ(Now(), (Sizes{60000, 1000, 1000}));
  KR_SetMemorySize(0, true);  // keeps the present sizes
  EXPECT_EQ(Now(), (Sizes{60000, 1000, 1000}));
  KR_Destroy();
  EXPECT_EQ(Now(), (Sizes{-1, -1, -1}));
  KR_Initialize();  // fresh instances, the same settings
  EXPECT_EQ(Now(), (Sizes{10000, 1000, 1000}));  // stored size 0: the constructor's stays
  KR_Destroy();
}

}  // namespace

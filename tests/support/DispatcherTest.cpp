// The size registry's algorithms, observed through recording stand-ins for
// the per-size operations of the three builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KR-Multi.h"
#include "SizeModule.h"

namespace {

using namespace kairo_dispatch;

// One recorded operation: which build ran it, its name and its arguments, with 0 and false where
// it takes none. Equality covers all four fields, so comparing two vectors checks the order of the
// calls as well as their content.
struct Call {
  int build;
  std::string what;
  int a;
  bool b;
  bool operator==(const Call& o) const {
    return build == o.build && what == o.what && a == o.a && b == o.b;
  }
};
std::vector<Call> Calls;
int Komi[3];

// The build index is a template argument, so each instantiation has its own function addresses and
// a bare function pointer still tells which build was called.
template <int Build>
struct Fake {
  static void Initialize() { Calls.push_back({Build, "init", 0, false}); }
  static void Destroy() { Calls.push_back({Build, "destroy", 0, false}); }
  static void SetMemorySize(int entries, bool shrink) { Calls.push_back({Build, "memory", entries, shrink}); }
  static void NewGame() { Calls.push_back({Build, "newgame", 0, false}); }
  // Komi calls go to a slot per build and are not recorded, so they never show up in the expected
  // sequences.
  static void SetKomi(int komi) { Komi[Build] = komi; }
  static int GetKomi() { return Komi[Build]; }
  // The answer identifies the build: point 12 gives 12 on 9x9, 112 on 13x13 and 212 on 19x19.
  static int PlayMove(int point) { return 100 * Build + point; }
  static void Install(SizeModule::Operations& ops) {
    ops.KR_Initialize = &Initialize;
    ops.KR_Destroy = &Destroy;
    ops.KR_SetMemorySize = &SetMemorySize;
    ops.KR_NewGame = &NewGame;
    ops.KR_SetKomi = &SetKomi;
    ops.KR_GetKomi = &GetKomi;
    ops.KR_PlayMove = &PlayMove;
  }
};
constexpr int B9 = 0, B13 = 1, B19 = 2;

// Each test starts from the loaded state, with stand-ins for the builds.
class Dispatcher : public testing::Test {
 protected:
  void SetUp() override {
    Registry.clear();
    Current = &Module19x19;
    StoredTableSize = 100000;
    StoredShrinkFlag = true;
    for (SizeModule* m : {&Module9x9, &Module13x13, &Module19x19}) m->operations = {};
    Saved[0] = Operations9x9;
    Saved[1] = Operations13x13;
    Saved[2] = Operations19x19;
    Fake<B9>::Install(Operations9x9);
    Fake<B13>::Install(Operations13x13);
    Fake<B19>::Install(Operations19x19);
    Calls.clear();
    Komi[0] = Komi[1] = Komi[2] = 0;
  }
  void TearDown() override {
    Operations9x9 = Saved[0];
    Operations13x13 = Saved[1];
    Operations19x19 = Saved[2];
  }
  SizeModule::Operations Saved[3];
};

TEST_F(Dispatcher, BeforeAnyCallTheCurrentSizeIs19AndGameCallsAnswerWithoutInstance) {
  EXPECT_EQ(KR_GetBoardWidth(), 19);
  EXPECT_EQ(KR_GetBoardHeight(), 19);
  EXPECT_FALSE(KR_SetBoardSize(9, 9));  // registry still empty
  EXPECT_EQ(KR_PlayMove(22), -1);
  EXPECT_EQ(KR_Undo(), 1);
  EXPECT_EQ(KR_GetStone(22), 3);
  EXPECT_EQ(KR_GetFinalStatus(), nullptr);
  KR_NewGame();
  // With nothing registered there is no build to pass the size to; the values wait in the two
  // stored variables for KR_Initialize.
  KR_SetMemorySize(5000, false);  // only stored
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(StoredTableSize, 5000);
  EXPECT_FALSE(StoredShrinkFlag);
}

TEST_F(Dispatcher, InitializeCreatesFromLastToFirstAndAppliesStoredMemorySize) {
  KR_SetMemorySize(50000, false);
  KR_Initialize();
  // All three builds are initialized before the first memory size is applied.
  std::vector<Call> expected = {{B19, "init", 0, false},     {B13, "init", 0, false},
                                {B9, "init", 0, false},      {B19, "memory", 50000, false},
                                {B13, "memory", 50000, false}, {B9, "memory", 50000, false}};
  EXPECT_EQ(Calls, expected);
  ASSERT_EQ(Registry.size(), 3u);
  // Registry order is ascending by size, although the builds are initialized in the reverse order.
  EXPECT_EQ(Registry[0], &Module9x9);
  EXPECT_EQ(Registry[2], &Module19x19);
  // A second call registers nothing new.
  KR_Initialize();
  EXPECT_EQ(Registry.size(), 3u);
}

TEST_F(Dispatcher, ShrinkFlagGivesTheOtherBuildsTheReducedSize) {
  KR_Initialize();
  // Skips the three init records.
  std::vector<Call> applied(Calls.begin() + 3, Calls.end());
  std::vector<Call> expected = {{B19, "memory", 100000, true}, {B13, "memory", 1000, true},
                                {B9, "memory", 1000, true}};
  EXPECT_EQ(applied, expected);

  Calls.clear();
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  // The build being left is reduced before the new one grows to the full size. 13x13 gets no call,
  // since it already holds 1000 entries.
  expected = {{B19, "memory", 1000, true}, {B9, "newgame", 0, false}, {B9, "memory", 100000, true}};
  EXPECT_EQ(Calls, expected);
  EXPECT_EQ(KR_GetBoardWidth(), 9);
  EXPECT_EQ(KR_PlayMove(12), 12);  // forwarded to the 9x9 build

  // Without the flag, SetBoardSize leaves the tables alone.
  KR_SetMemorySize(20000, false);
  Calls.clear();
  ASSERT_TRUE(KR_SetBoardSize(13, 13));
  expected = {{B13, "newgame", 0, false}};
  EXPECT_EQ(Calls, expected);
}

TEST_F(Dispatcher, UnsupportedSizesAreRefusedWithNothingChanged) {
  KR_Initialize();
  ASSERT_TRUE(KR_SetBoardSize(13, 13));
  Komi[B13] = 13;
  Calls.clear();
  // 9x13 and 19x9 combine supported lengths, but the board must be square.
  for (auto wh : {std::pair<int, int>{9, 13}, {7, 7}, {0, 0}, {-9, -9}, {21, 21}, {19, 9}}) {
    EXPECT_FALSE(KR_SetBoardSize(wh.first, wh.second));
  }
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(KR_GetBoardWidth(), 13);
  EXPECT_EQ(KR_GetKomi(), 13);
}

TEST_F(Dispatcher, SetBoardSizeCarriesTheKomiAndEmptiesTheGameEvenOnTheSameSize) {
  KR_Initialize();
  KR_SetKomi(13);
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  // The komi was set on 19x19 and is now read from the 9x9 slot, so it must have been copied
  // across.
  EXPECT_EQ(KR_GetKomi(), 13);
  Calls.clear();
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  // Old and new build are the same here, so 9x9 is reduced, emptied and enlarged again.
  std::vector<Call> expected = {{B9, "memory", 1000, true}, {B9, "newgame", 0, false},
                                {B9, "memory", 100000, true}};
  EXPECT_EQ(Calls, expected);
  EXPECT_EQ(KR_GetKomi(), 13);
}

TEST_F(Dispatcher, DestroyKeepsRegistryCurrentSizeAndSettings) {
  KR_SetMemorySize(30000, true);
  KR_Initialize();
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  Calls.clear();
  KR_Destroy();
  std::vector<Call> expected = {{B19, "destroy", 0, false}, {B13, "destroy", 0, false},
                                {B9, "destroy", 0, false}};
  EXPECT_EQ(Calls, expected);
  EXPECT_EQ(KR_GetBoardWidth(), 9);
  EXPECT_EQ(StoredTableSize, 30000);
  Calls.clear();
  KR_Initialize();
  // The full 30000 entries go to 9x9 and not to 19x19, because the size chosen before KR_Destroy
  // is still current.
  expected = {{B19, "init", 0, false},       {B13, "init", 0, false},
              {B9, "init", 0, false},        {B19, "memory", 1000, true},
              {B13, "memory", 1000, true},   {B9, "memory", 30000, true}};
  EXPECT_EQ(Calls, expected);
}

}  // namespace

// The player base class.
#include <gtest/gtest.h>

#include "player/CGoPlayer.h"

namespace {

using namespace KR_NS;

// Checks what the player base class answers by itself, through a stub whose GenerateMove returns a
// fixed 42 and counts its calls. Think must reach that override once, while calls qualified with
// CGoPlayer bypass the stub.
class MinimalPlayer : public CGoPlayer {
 public:
  const char* GetName() override { return "Minimal"; }
  int Generated = 0;
  int GenerateMove(CBoard&) override {
    ++Generated;
    return 42;
  }
};

TEST(CGoPlayer, ThinkAnswersGenerateMoveAndBaseValues) {
  MinimalPlayer player;
  EXPECT_STREQ(player.GetVersion(), "0012-02");
  EXPECT_EQ(player.GetTotalTime(), 0u);
  // The base operations never touch the board they are given.
  alignas(64) static unsigned char storage[64];
  CBoard* board = reinterpret_cast<CBoard*>(storage);
  TimeControl tc{0, 300, 0, 0};
  tsit situation{0, 1};
  EXPECT_EQ(player.Think(*board, tc, situation, false, nullptr), 42);
  EXPECT_EQ(player.Generated, 1);
  // The preset 7 would reveal a base version that cleared or filled the array.
  int status[P] = {7};
  EXPECT_EQ(player.CGoPlayer::ComputeFinalStatus(*board, status), 0);
  EXPECT_EQ(status[0], 7);
  EXPECT_EQ(player.CGoPlayer::GenerateMove(*board), PASS);
}

}  // namespace

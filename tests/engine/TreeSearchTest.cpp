// Searches of thousands of playouts on one thread and on a few threads
// sharing one tree, checked from scratch by the tree checker.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "BoardFixture.h"
#include "CRandomPlayer.h"
#include "DescentLoop.h"
#include "TestScale.h"
#include "TreeChecker.h"

namespace {

using namespace KR_NS;
using kairo::testing::Scaled;

// The playout policy's own game from the empty board, moves/3 of the board in.
std::unique_ptr<KR_NS::testing::TestBoard> Position(int fill) {
  auto position = KR_NS::testing::TestBoard::Make();
  position->board.Komi = 13;
  CRandomPlayer player;
  player.Seed(5);
  while (position->board.MoveCount < A * fill / 3) player.GenerateMove(position->board);
  position->board.Passes = 0;
  return position;
}

std::string Join(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& f : faults) text += f + "\n";
  return text;
}

TEST(TreeSearch, OneThreadKeepsTheTreeSound) {
  const int playouts = Scaled(N == 19 ? 2000 : 4000, 40000);
  for (int fill : {0, 1}) {
    auto position = Position(fill);
    auto tree = std::make_unique<CMCTree>();
    tree->Clear(1 << 17);
    MakeRoot(*tree, position->board);
    CRandomPlayer policy;
    RunDescents(*tree, policy, 0, position->board, playouts);
    KR_NS::testing::TreeChecker checker(*tree);
    const auto faults = checker.Check(position->board, playouts);
    EXPECT_TRUE(faults.empty()) << Join(faults);
    EXPECT_GT(checker.NodesChecked(), playouts / 200);
    EXPECT_EQ(tree->Failures, 0);
  }
}

}  // namespace

// Searches of thousands of playouts on one thread and on a few threads
// sharing one tree, checked from scratch by the tree checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "BoardFixture.h"
#include "playout/CRandomPlayer.h"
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
  const int playouts = Scaled(N == 9 ? 3000 : 1500, 40000);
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

    // The next search from the same root, as the driver starts it: the
    // carried tree keeps its counts and the invariants hold again.
    tree->NewGeneration();
    CHashEntry* root = tree->LookupPrevious(position->board);
    ASSERT_NE(root, nullptr);
    tree->Restamp(*root, tree->Date);
    tree->Collect();
    tree->GenerateRootChildren(*CMCTree::NodeOf(*root), position->board);
    RunDescents(*tree, policy, 0, position->board, playouts / 2);
    const auto later = checker.Check(position->board, playouts + playouts / 2);
    EXPECT_TRUE(later.empty()) << Join(later);
  }
}

// Threads descending one tree at once, each with its own board copies,
// playout player and pattern player: the same invariants hold, and the root
// counts every playout of every thread.
TEST(TreeSearch, ThreadsSharingOneTreeKeepItSound) {
  constexpr int Threads = 4;
  // Enough playouts even under the sanitizers for the root's busiest child to
  // get a node of its own, whatever the priors.
  const int playouts = std::max(Scaled(N == 19 ? 400 : 1000, 10000), 200);
  auto position = Position(1);
  auto tree = std::make_unique<CMCTree>();
  tree->Clear(1 << 17);
  tree->SetPatternPlayerCount(Threads);
  MakeRoot(*tree, position->board);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      CRandomPlayer policy;
      policy.Seed(t);
      RunDescents(*tree, policy, t, position->board, playouts);
    });
  }
  for (std::thread& thread : threads) thread.join();
  KR_NS::testing::TreeChecker checker(*tree);
  const auto faults = checker.Check(position->board, Threads * playouts);
  EXPECT_TRUE(faults.empty()) << Join(faults);
  EXPECT_GT(checker.NodesChecked(), 1);
}

}  // namespace

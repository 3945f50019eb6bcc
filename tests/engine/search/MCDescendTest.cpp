// One playout of the search: expansion, the sign and size of the results
// backed up, creation failures, the choice of the child, and the AMAF and
// ownership statistics of a node.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "playout/CRandomPlayer.h"
#include "TreeFixture.h"

namespace {

using namespace KR_NS;
using KR_NS::testing::ChildOf;
using KR_NS::testing::NewTree;
using KR_NS::testing::RootNode;
using KR_NS::testing::TestBoard;

// A descent as a worker thread runs it, from a copy of root.
int DescendOnce(CMCTree& tree, CRandomPlayer& policy, const CBoard& root) {
  auto copy = std::make_unique<DescentBoard>(root);
  for (int side = 0; side < 2; ++side)
    for (int p = 0; p < P; ++p) copy->board.tFirstCode[side][p] = -1;
  return Descend(tree, policy, 0, copy->board, nullptr);
}

TEST(Descent, AnEntryGetsItsNodeOnTheFirstDescentWithSixtyGames) {
  for (int games : {58, 59, 60, 61}) {
    SCOPED_TRACE(games);
    auto tree = NewTree();
    auto position = TestBoard::Make();
    CHashEntry* entry = tree->FindOrCreate(position->board);
    entry->Games = games;
    CRandomPlayer policy;
    DescendOnce(*tree, policy, position->board);
    EXPECT_EQ(CMCTree::IsNode(entry->Pin), games >= 60);
    EXPECT_EQ(entry->Games, games + 1);
  }
}

// Black everywhere but single-point eyes, Black to move: every playout is
// three passes and scores 2A half points before komi.
std::unique_ptr<TestBoard> SettledBoard(int komi) {
  auto position = TestBoard::Make();
  std::vector<std::string> rows;
  for (int r = N; r >= 1; --r) {
    std::string line;
    for (int c = 1; c <= N; ++c) line += c % 3 == 2 && r % 3 == 2 ? '.' : '#';
    rows.push_back(line);
  }
  KR_NS::testing::Place(position->board, rows, 0);
  position->board.Passes = 0;
  position->board.Komi = komi;
  return position;
}

TEST(Descent, ResultsCountForTheSideToMoveAndDrawsAddOnlyAGame) {
  struct Case {
    int komi;
    int value;  // for Black, to move at the root
  } cases[] = {{2 * A - 1, +1}, {2 * A, 0}, {2 * A + 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.komi);
    for (bool withNode : {false, true}) {
      auto position = SettledBoard(c.komi);
      auto tree = NewTree();
      CHashEntry& root = tree->FindOrCreateRoot(position->board);
      if (withNode) tree->Expand(root, position->board, 0);
      CRandomPlayer policy;
      for (int i = 0; i < 3; ++i) EXPECT_EQ(DescendOnce(*tree, policy, position->board), c.value);
      EXPECT_EQ(root.Games, 3);
      EXPECT_EQ(root.ValueSum, 3 * c.value);
      if (!withNode) continue;
      const CMCNode& node = *CMCTree::NodeOf(root);
      EXPECT_EQ(Read(node.Playouts), 3);
      EXPECT_EQ(Read(node.PlayoutSum), 3 * c.value);
      // The pass child, seen from White.
      EXPECT_EQ(node.ChildEntry(0)->ValueSum, -3 * c.value);
    }
  }
}

// Once both sides only pass, the keys of the positions repeat after two
// passes (the pass count of a key stops at 2); the third pass ends the
// descent as it ends a playout, however deep the tree has grown.
TEST(Descent, ThreePassesEndTheDescent) {
  auto position = SettledBoard(2 * A - 1);
  auto tree = NewTree();
  CHashEntry& root = MakeRoot(*tree, position->board);
  CRandomPlayer policy;
  const int playouts = 400;
  for (int i = 0; i < playouts; ++i) ASSERT_EQ(DescendOnce(*tree, policy, position->board), 1);
  EXPECT_EQ(root.Games, playouts);
  // Nodes after no, one and two passes.
  EXPECT_EQ(tree->UsedNodes(), 3);
}

// With every slot taken, positions below the known ones cannot be recorded;
// their playouts still count above.
TEST(Descent, PlayoutsBelowAFailedCreationStillReachTheEntriesAbove) {
  auto tree = NewTree(N == 19 ? 1024 : 256);
  auto position = TestBoard::Make();
  CMCNode& root = RootNode(*tree, position->board);
  for (int i = 0; i < root.ChildCount; ++i) root.ChildEntry(i)->Games = 1;
  auto filler = TestBoard::Make();
  auto freeSlots = [&] {
    int n = 0;
    for (int i = 0; i < tree->GetSize(); ++i) n += tree->Slot(i).Stamp != tree->Date;
    return n;
  };
  for (int komi = 1; komi < 1000000 && freeSlots() > 0; komi += 64) {
    for (int k = komi; k < komi + 64; ++k) {
      filler->board.Komi = k;
      tree->FindOrCreate(filler->board);
    }
  }
  ASSERT_EQ(freeSlots(), 0);
  CRandomPlayer policy;
  const int failures = tree->Failures;
  int sum = 0;
  for (int i = 0; i < 20; ++i) sum += DescendOnce(*tree, policy, position->board);
  EXPECT_GE(tree->Failures, failures + 20);
  EXPECT_EQ(root.Entry->Games, 20);
  EXPECT_EQ(root.Entry->ValueSum, sum);
  EXPECT_EQ(Read(root.Playouts), 20);
  int childGames = 0;
  for (int i = 0; i < root.ChildCount; ++i) childGames += root.ChildEntry(i)->Games - 1;
  EXPECT_EQ(childGames, 20);
}

TEST(Selection, ChoosesByPriorThenFallsBackToTheFirstPlayableChild) {
  struct Case {
    const char* name;
    int zeroed;  // children from the first whose moves get playout weight 0: -1 all stones
    int chosen;  // child expected, -1 the pass
  };
  auto tree = NewTree();
  auto position = TestBoard::Make();
  CMCNode& node = RootNode(*tree, position->board);
  // The children's order follows the priors, which change once the learned
  // pattern tables are attached: the pass goes last, so that the open
  // children and the first one after them are stones.
  node.SwapChildren(ChildOf(node, PASS), node.ChildCount - 1);
  const int open = node.Open();
  ASSERT_LT(open, node.ChildCount - 1);
  ASSERT_NE(node.Move(open), PASS);
  const Case cases[] = {
      {"all open children unvisited", 0, 0},
      {"every open child unplayable", open, open},
      {"every stone unplayable", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto board = std::make_unique<DescentBoard>(position->board);
    WeightBlock& weights = board->board.Weights[board->board.ToMove];
    if (c.zeroed < 0) {
      for (int p = 1; p < P; ++p) weights.tPointWeight[p] = 0;
    } else {
      for (int i = 0; i < c.zeroed; ++i) weights.tPointWeight[node.Move(i)] = 0;
    }
    const int played = SelectAndPlay(node, board->board);
    if (c.chosen < 0) {
      EXPECT_EQ(played, 1);
      EXPECT_EQ(board->board.Passes, 1);
    } else {
      EXPECT_EQ(played, node.Move(c.chosen));
    }
  }
}

// The driver's sort of the open children by mean value: largest first, the
// scratch columns moving with the children, the pass first among equals.
TEST(Selection, SortChildrenOrdersTheOpenChildrenByValue) {
  auto tree = NewTree();
  auto position = TestBoard::Make();
  CMCNode& node = RootNode(*tree, position->board);
  const int pass = ChildOf(node, PASS);
  node.SwapChildren(pass, 1);
  const int k = node.Open();
  ASSERT_GE(k, 4);
  // Child values from the node's side: -ValueSum / Games of the child.
  const int sums[] = {4, 0, -6, 0};
  for (int i = 0; i < k; ++i) {
    node.ChildEntry(i)->Games = 10;
    node.ChildEntry(i)->ValueSum = i < 4 ? sums[i] : 8;
  }
  const int moves[] = {node.Move(0), node.Move(1), node.Move(2), node.Move(3)};
  SelectionScratch scratch;
  Score(node, scratch);
  SortChildren(node, scratch, 0, k);
  EXPECT_EQ(node.Move(0), moves[2]);
  EXPECT_EQ(node.Move(1), PASS);
  EXPECT_EQ(node.Move(2), moves[3]);
  EXPECT_EQ(node.Move(3), moves[0]);
  for (int i = 0; i < k; ++i) {
    EXPECT_EQ(scratch.m[i], node.Move(i));
    EXPECT_EQ(scratch.V[i], -10 * scratch.q[i]);
    if (i > 0) {
      EXPECT_GE(scratch.q[i - 1], scratch.q[i]);
    }
  }
}

// AMAF counts the points that the node's side first played in the shape
// they had at the node, except the node's own move; ownership counts stop
// after StatsLimit playouts.
TEST(NodeStatistics, AmafByFirstPlayShapeAndOwnershipOverTheFirstPlayouts) {
  auto tree = NewTree();
  auto position = TestBoard::Make();
  CMCNode& node = RootNode(*tree, position->board);
  const int same = Point(3, 3), changed = Point(4, 4), played = Point(5, 5), other = Point(6, 6);
  auto end = std::make_unique<DescentBoard>(position->board);
  CBoard& board = end->board;
  for (int side = 0; side < 2; ++side)
    for (int p = 0; p < P; ++p) board.tFirstCode[side][p] = -1;
  board.tFirstCode[0][same] = node.Shapes[same];
  board.tFirstCode[0][played] = node.Shapes[played];
  board.tFirstCode[0][changed] = node.Shapes[changed] + 1;
  board.tFirstCode[1][other] = node.Shapes[other];
  // Black owns same, White owns changed, the rest is empty and shared.
  board.Play(same, 0);
  board.Play(changed, 0);
  const int n = node.StatsLimit + 6;
  for (int i = 0; i < n; ++i) UpdateStatistics(node, board, played, i % 2 ? -1 : 1);
  EXPECT_EQ(Read(node.Playouts), n);
  EXPECT_EQ(Read(node.PlayoutSum), 1);
  EXPECT_EQ(Read(node.nAMAF[same]), n);
  EXPECT_EQ(Read(node.vAMAF[same]), 1);
  for (int p : {changed, played, other}) EXPECT_EQ(Read(node.nAMAF[p]), 0) << PointText(p);
  const int wins = (node.StatsLimit + 1) / 2;  // of the first StatsLimit, odd count
  EXPECT_EQ(Read(node.OwnCount[same]), node.StatsLimit);
  EXPECT_EQ(Read(node.AgreeCount[same]), wins);
  EXPECT_EQ(Read(node.OwnCount[changed]), 0);
  EXPECT_EQ(Read(node.AgreeCount[changed]), node.StatsLimit - wins);
  EXPECT_EQ(Read(node.OwnCount[other]) + Read(node.AgreeCount[other]), 0);
  EXPECT_EQ(node.PriorsAdjusted, 0);
}

}  // namespace

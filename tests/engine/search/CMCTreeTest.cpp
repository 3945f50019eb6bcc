// The node store: generations, probing and its full window, the node pool,
// expansion, and the children of new nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "BoardFixture.h"
#include "features/CPatternPlayer.h"
#include "board/CTransform.h"
#include "Diagram.h"
#include "tactics/LadderRead.h"
#include "TreeFixture.h"

namespace {

using namespace KR_NS;
using KR_NS::testing::ChildOf;
using KR_NS::testing::NewTree;
using KR_NS::testing::RootNode;
using KR_NS::testing::TestBoard;

// Positions that differ only in komi, so in their keys.
struct KomiPositions {
  std::unique_ptr<TestBoard> position = TestBoard::Make();
  CBoard& At(int komi) {
    position->board.Komi = komi;
    return position->board;
  }
};

TEST(NodeStore, EntriesOfThePreviousGenerationAreNotFoundButReused) {
  auto tree = NewTree(64);
  KomiPositions positions;
  CHashEntry* entry = tree->FindOrCreate(positions.At(7));
  ASSERT_NE(entry, nullptr);
  entry->Games = 5;
  entry->ValueSum = 3;
  EXPECT_EQ(tree->Lookup(positions.At(7)), entry);
  EXPECT_EQ(tree->FindOrCreate(positions.At(7)), entry);
  EXPECT_EQ(tree->Creations, 1);
  EXPECT_EQ(tree->Hits, 2);

  tree->NewGeneration();
  EXPECT_EQ(tree->Hits + tree->Creations + tree->Failures, 0);
  EXPECT_EQ(tree->Lookup(positions.At(7)), nullptr);
  EXPECT_EQ(tree->LookupPrevious(positions.At(7)), entry);
  // The stale slot is the first free one of the window: written afresh.
  EXPECT_EQ(tree->FindOrCreate(positions.At(7)), entry);
  EXPECT_EQ(entry->Games, 0);
  EXPECT_EQ(entry->ValueSum, 0);
  EXPECT_EQ(entry->Stamp, tree->Date);
  EXPECT_EQ(tree->Creations, 1);
  EXPECT_EQ(tree->Hits, 0);
}

TEST(NodeStore, FullProbeWindowFailsAndTheRootMakesRoom) {
  auto tree = NewTree(CMCTree::ProbeWindow);
  KomiPositions positions;
  for (int k = 0; k < CMCTree::ProbeWindow; ++k) ASSERT_NE(tree->FindOrCreate(positions.At(k)), nullptr);
  EXPECT_EQ(tree->FindOrCreate(positions.At(99)), nullptr);
  EXPECT_EQ(tree->FindOrCreate(positions.At(100)), nullptr);
  EXPECT_EQ(tree->Failures, 2);
  // Existing positions are still found in a full window.
  EXPECT_NE(tree->FindOrCreate(positions.At(3)), nullptr);

  const int date = tree->Date;
  CHashEntry& root = tree->FindOrCreateRoot(positions.At(99));
  EXPECT_EQ(tree->Date, date + 1);
  EXPECT_EQ(tree->Lookup(positions.At(99)), &root);
  EXPECT_EQ(tree->Lookup(positions.At(3)), nullptr);
}

TEST(NodeStore, ClearKeepsOrReplacesTheSizeAndFreesEveryNode) {
  for (int entries : {0, -5, 4096}) {
    SCOPED_TRACE(entries);
    auto tree = NewTree(1 << 12 | 1);
    auto position = TestBoard::Make();
    RootNode(*tree, position->board);
    tree->NewGeneration();
    ASSERT_EQ(tree->UsedNodes(), 1);
    tree->Clear(entries);
    EXPECT_EQ(tree->GetSize(), entries > 0 ? entries : 1 << 12 | 1);
    EXPECT_EQ(tree->UsedNodes() + tree->FreeNodes(), 0);
    EXPECT_EQ(tree->Date, 1);
    EXPECT_EQ(tree->Lookup(position->board), nullptr);
  }
}

// Threads creating the same positions at once: one entry per position, the
// same one for every thread.
TEST(NodeStore, ConcurrentCreationsOfOnePositionMakeOneEntry) {
  constexpr int Threads = 4, Positions = 600;
  auto tree = NewTree(1024);
  std::vector<std::vector<CHashEntry*>> found(Threads, std::vector<CHashEntry*>(Positions));
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      KomiPositions positions;
      for (int i = 0; i < Positions; ++i) {
        const int k = t % 2 ? i : Positions - 1 - i;
        found[t][k] = tree->FindOrCreate(positions.At(k));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<const CHashEntry*> distinct;
  for (int k = 0; k < Positions; ++k) {
    ASSERT_NE(found[0][k], nullptr);
    for (int t = 1; t < Threads; ++t) EXPECT_EQ(found[t][k], found[0][k]) << k;
    distinct.insert(found[0][k]);
  }
  EXPECT_EQ(static_cast<int>(distinct.size()), Positions);
  EXPECT_EQ(tree->Creations, Positions);
  EXPECT_EQ(tree->Hits, (Threads - 1) * Positions);
}

// A new generation carries what the root reaches, frees every other node
// and lets a failed expansion be tried again.
TEST(NodeStore, RestampCarriesTheReachablePartAndCollectFreesTheRest) {
  auto tree = NewTree();
  auto position = TestBoard::Make();
  CMCNode& root = RootNode(*tree, position->board);
  // A node below the root, and one for a position the root does not reach.
  auto child = std::make_unique<KR_NS::DescentBoard>(position->board);
  child->board.Play(root.Move(0), 0);
  CHashEntry* reached = root.ChildEntry(0);
  tree->Expand(*reached, child->board, 0);
  auto elsewhere = TestBoard::Make();
  elsewhere->board.Komi = 99;
  CHashEntry* other = tree->FindOrCreate(elsewhere->board);
  ASSERT_NE(other, nullptr);
  tree->Expand(*other, elsewhere->board, 0);
  CHashEntry* marked = root.ChildEntry(1);
  marked->Pin = CMCTree::ExpansionMarker();
  ASSERT_EQ(tree->UsedNodes(), 3);

  tree->NewGeneration();
  tree->Restamp(*tree->LookupPrevious(position->board), tree->Date);
  tree->Collect();
  EXPECT_EQ(tree->UsedNodes(), 2);
  EXPECT_EQ(tree->FreeNodes(), 1);
  EXPECT_TRUE(CMCTree::IsNode(reached->Pin));
  EXPECT_EQ(reached->Stamp, tree->Date);
  EXPECT_EQ(marked->Pin, nullptr);
  EXPECT_NE(other->Stamp, tree->Date);
  for (int i = 0; i < root.ChildCount; ++i) EXPECT_EQ(root.ChildEntry(i)->Stamp, tree->Date);
  // The freed record is the next one handed out.
  CHashEntry* fresh = tree->FindOrCreate(elsewhere->board);
  tree->Expand(*fresh, elsewhere->board, 0);
  EXPECT_EQ(tree->FreeNodes(), 0);
  EXPECT_EQ(tree->UsedNodes(), 3);
}

TEST(NodeStore, ExpansionThatCannotCreateAChildLeavesTheMarker) {
  auto tree = NewTree(20);
  auto position = TestBoard::Make();
  CHashEntry& entry = tree->FindOrCreateRoot(position->board);
  tree->Expand(entry, position->board, 0);
  EXPECT_EQ(entry.Pin, CMCTree::ExpansionMarker());
  EXPECT_GT(tree->Failures, 0);
  EXPECT_EQ(tree->UsedNodes(), 0);
  EXPECT_EQ(tree->FreeNodes(), 1);
  // No second attempt in this generation.
  tree->Expand(entry, position->board, 0);
  EXPECT_EQ(tree->FreeNodes(), 1);
}

// Number of classes of the points of the board that the symmetries fixing
// board's stones leave (the stones excepted), plus one for the pass.
int ExpectedChildren(const CBoard& board) {
  std::set<int> classes;
  for (int p = P - 1; p > 0; --p) {
    if (!OnBoard(p) || board.tBoard[p] != EMPTY) continue;
    int least = p;
    for (int t = 1; t < 8; ++t)
      if (HashUnder(*Transforms[t], board) == HashUnder(*Transforms[0], board))
        least = std::min(least, Transforms[t]->Apply(p));
    classes.insert(least);
  }
  return static_cast<int>(classes.size()) + 1;
}

TEST(NodeChildren, SymmetricPositionsKeepOneChildPerOrbit) {
  const int h = (N + 1) / 2;
  struct Case {
    const char* name;
    int stone;  // a black stone, 0 for none
    int children;
  } cases[] = {
      {"empty board", 0, h * (h + 1) / 2 + 1},
      {"stone on the centre", Point(h, h), h * (h + 1) / 2 - 1 + 1},
      {"stone on the diagonal", Point(3, 3), (N - 1) + (A - N) / 2 + 1},
      {"stone off every axis", Point(3, 4), A - 1 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto position = TestBoard::Make();
    if (c.stone) position->board.Play(c.stone, 0);
    auto tree = NewTree();
    const CMCNode& node = RootNode(*tree, position->board);
    EXPECT_EQ(node.ChildCount, c.children);
    EXPECT_EQ(node.ChildCount, ExpectedChildren(position->board));
    EXPECT_GE(ChildOf(node, PASS), 0);
    EXPECT_EQ(node.Open(), std::min(node.ChildCount, tree->InitialWidth));
    for (int i = 1; i < node.ChildCount; ++i) EXPECT_GE(node.SortKey(i - 1), node.SortKey(i)) << i;
  }
}

// Black everywhere but single-point eyes: White has only the pass, and so
// has Black, whose eye fillings are pruned.
TEST(NodeChildren, PositionWithOnlyThePassHasOneChild) {
  for (int toMove : {1, 0}) {
    SCOPED_TRACE(toMove);
    auto position = TestBoard::Make();
    std::vector<std::string> rows;
    for (int r = N; r >= 1; --r) {
      std::string line;
      for (int c = 1; c <= N; ++c) line += c % 3 == 2 && r % 3 == 2 ? '.' : '#';
      rows.push_back(line);
    }
    KR_NS::testing::Place(position->board, rows, toMove);
    auto tree = NewTree();
    const CMCNode& node = RootNode(*tree, position->board);
    ASSERT_EQ(node.ChildCount, 1);
    EXPECT_EQ(node.Move(0), PASS);
    EXPECT_EQ(node.Open(), 1);
    CPatternPlayer rater;
    rater.GetMoveStrengths(position->board);
    EXPECT_FLOAT_EQ(node.Prior(0), rater.Strengths[PASS] / rater.TotalStrength);
  }
}

// Black's four stones on the edge die in a ladder up the edge: new nodes
// make White's first atari a likely playout move. With a black stone up the
// edge the ladder fails and nothing changes. (A lone stone would not count:
// its shape is a dead shape.) The weights come from the fixed rule table,
// where the attack point weighs less than the raise.
TEST(NodeWeights, LadderCapturableStringsRaiseTheAttackWeight) {
  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "broken ladder" : "working ladder");
    auto position = diagram::Draw({broken ? "# . . ." : ". . . .", ". . . .", "# O . .", "# O . .",
                                   "# O . .", "# . . ."},
                                  0);
    position->board.UseSettlingWeights();
    const CBoard& board = position->board;
    LadderRead read;
    ReadLadder(read, board, diagram::At("A1"));
    ASSERT_EQ(read.Result == LadderCaptured, !broken);
    const int attack = broken ? diagram::At("B1") : read.tMove[1];
    const int before = board.Weights[1].tPointWeight[attack];
    ASSERT_GT(before, 0);
    ASSERT_LT(before, 5000);
    auto tree = NewTree();
    const CMCNode& node = RootNode(*tree, position->board);
    const WeightBlock& white = node.Weights[1];
    const int raise = broken ? 0 : 5000 - before;
    EXPECT_EQ(white.tPointWeight[attack], before + raise);
    EXPECT_EQ(white.WeightTotal, board.Weights[1].WeightTotal + raise);
    EXPECT_EQ(white.tRowWeight[row(attack)], board.Weights[1].tRowWeight[row(attack)] + raise);
    EXPECT_EQ(std::memcmp(&node.Weights[0], &board.Weights[0], sizeof(WeightBlock)), 0);
    EXPECT_EQ(node.PositionHash, board.StoneHash);
  }
}

}  // namespace

// Progressive widening: the schedule, urgency insertions and their tactical
// redirect, the one-time ownership adjustment, and the prior multipliers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "BoardFixture.h"
#include "Diagram.h"
#include "search/MCWidening.h"
#include "TreeFixture.h"

namespace {

using namespace KR_NS;
using KR_NS::testing::ChildOf;
using KR_NS::testing::NewTree;
using KR_NS::testing::RootNode;
using KR_NS::testing::TestBoard;

// Brings the node's entry to its next widening point and widens.
void WidenNow(CMCNode& node, const CBoard& board) {
  node.Entry->Games = node.NextWidening.load();
  Widen(node, board);
}

// The unopened child with the largest sort key.
int BestUnopened(const CMCNode& node) {
  int best = node.Open();
  for (int j = best + 1; j < node.ChildCount; ++j)
    if (node.SortKey(j) > node.SortKey(best)) best = j;
  return best;
}

TEST(Widening, ChildrenOpenAtGeometricallyGrowingVisitCounts) {
  const int schedule[3] = {N == 9 ? 931 : N == 13 ? 671 : 109, N == 9 ? 2737 : N == 13 ? 2033 : 283,
                           N == 9 ? 6240 : N == 13 ? 4797 : 561};
  auto tree = NewTree();
  auto position = TestBoard::Make();
  CMCNode& node = RootNode(*tree, position->board);
  ASSERT_GT(node.ChildCount, tree->InitialWidth + 3);
  EXPECT_EQ(node.NextWidening, schedule[0]);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    const int open = node.Open();
    node.Entry->Games = schedule[step] - 1;
    Widen(node, position->board);
    EXPECT_EQ(node.Open(), open);
    const int move = node.Move(BestUnopened(node));
    node.Entry->Games = schedule[step];
    Widen(node, position->board);
    EXPECT_EQ(node.Open(), open + 1);
    EXPECT_EQ(node.Move(open), move);
    if (step < 2) {
      EXPECT_EQ(node.NextWidening, schedule[step + 1]);
    }
  }
}

// Black everywhere but single-point eyes, White to move: the pass alone.
TEST(Widening, NodeWithFewChildrenNeverWidens) {
  auto tree = NewTree();
  std::vector<std::string> rows;
  for (int r = N; r >= 1; --r) {
    std::string line;
    for (int c = 1; c <= N; ++c) line += c % 3 == 2 && r % 3 == 2 ? '.' : '#';
    rows.push_back(line);
  }
  auto full = TestBoard::Make();
  KR_NS::testing::Place(full->board, rows, 1);
  CMCNode& node = RootNode(*tree, full->board);
  ASSERT_LE(node.ChildCount, tree->InitialWidth);
  const int open = node.Open(), next = node.NextWidening;
  node.Entry->Games = 1 << 20;
  Widen(node, full->board);
  EXPECT_EQ(node.Open(), open);
  EXPECT_EQ(node.NextWidening, next);
}

// An unopened child's AMAF value far above the node's value.
void MakeUrgent(CMCNode& node, int move) {
  node.nAMAF[move] = 40;
  node.vAMAF[move] = 40;
}

TEST(Widening, UrgentChildrenJumpTheQueueEveryOtherStep) {
  auto tree = NewTree();
  auto position = TestBoard::Make();
  CMCNode& node = RootNode(*tree, position->board);
  node.Playouts = 100;
  node.PlayoutSum = 0;
  const int first = node.Move(node.ChildCount - 1), second = node.Move(node.ChildCount - 2);
  MakeUrgent(node, first);
  EXPECT_GT(Urgency(node, first), tree->UrgencyThreshold);
  EXPECT_EQ(Urgency(node, node.Move(0)), 0.0f);
  const int open = node.Open();
  WidenNow(node, position->board);
  EXPECT_EQ(node.Move(open), first);
  EXPECT_EQ(node.UrgencyCountdown, tree->UrgencySpacing - 1);
  // The next step goes by prior even with another urgent child.
  MakeUrgent(node, second);
  const int byPrior = node.Move(BestUnopened(node));
  ASSERT_NE(byPrior, second);
  WidenNow(node, position->board);
  EXPECT_EQ(node.Move(open + 1), byPrior);
  WidenNow(node, position->board);
  EXPECT_EQ(node.Move(open + 2), second);
}

// Black's E5 is a self-atari that captures nothing next to one white string,
// in a shape whose follow-up is E6: an urgent E5 opens E6 instead, unless E6
// is open already.
TEST(Widening, RedirectOpensTheFollowUpUnlessItIsOpen) {
  const auto diagramRows = {". . . O . .", ". . . O . O", ". . . O O O", ". . . . . .", ". . . . . .",
                            ". . . . . ."};
  for (bool followUpOpen : {false, true}) {
    SCOPED_TRACE(followUpOpen ? "E6 open" : "E6 unopened");
    auto position = diagram::Draw(diagramRows, 0);
    auto tree = NewTree();
    CMCNode& node = RootNode(*tree, position->board);
    const int e5 = diagram::At("E5"), e6 = diagram::At("E6");
    const int last = node.ChildCount - 1;
    node.SwapChildren(ChildOf(node, e5), last);
    if (followUpOpen)
      node.SwapChildren(ChildOf(node, e6), 0);
    else if (ChildOf(node, e6) < node.Open())
      node.SwapChildren(ChildOf(node, e6), last - 1);
    ASSERT_EQ(ChildOf(node, e5), last);
    EXPECT_EQ(Redirect(node, position->board, last), followUpOpen ? -1 : ChildOf(node, e6));
    // A move that is no self-atari opens itself.
    const int plain = node.Open();
    EXPECT_EQ(Redirect(node, position->board, plain), plain);

    node.Playouts = 100;
    node.PlayoutSum = 0;
    MakeUrgent(node, e5);
    const int byPrior = node.Move(BestUnopened(node));
    const int open = node.Open();
    WidenNow(node, position->board);
    EXPECT_EQ(node.Move(open), followUpOpen ? byPrior : e6);
    EXPECT_EQ(node.UrgencyCountdown, followUpOpen ? -1 : tree->UrgencySpacing - 1);
  }
}

TEST(Widening, OwnershipFactorFollowsOwnershipAndCriticality) {
  struct Case {
    int own, agree, playouts, sum;
    float factor;
  } cases[] = {
      {32, 63, 63, 63, std::exp(0.4f) * 2.5f},            // contested and decisive: both caps
      {32, 40, 63, 1, std::exp(0.4f) * (0.75f + 4.0f * 535.0f / 3969.0f)},
      {0, 0, 63, 63, std::exp(-3.0f) * 0.75f},             // never owned
      {63, 63, 63, 63, std::exp(1.0f + 63.0f / 64 - 4.0f * 31 * 31 / 1024) * 0.75f},  // always owned
  };
  auto tree = NewTree();
  auto position = TestBoard::Make();
  CMCNode& node = RootNode(*tree, position->board);
  const int m = Point(3, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    node.OwnCount[m] = c.own;
    node.AgreeCount[m] = c.agree;
    node.Playouts = c.playouts;
    node.PlayoutSum = c.sum;
    EXPECT_NEAR(OwnershipFactor(node, m), c.factor, 1e-5f * c.factor);
  }
}

// The priors take the ownership factors on the first widening step after
// StatsLimit playouts, once.
TEST(Widening, OwnershipAdjustmentOnTheFirstWideningStepAfterTheSampledPlayouts) {
  for (int playouts : {62, 63}) {
    SCOPED_TRACE(playouts);
    auto tree = NewTree();
    auto position = TestBoard::Make();
    CMCNode& node = RootNode(*tree, position->board);
    auto end = std::make_unique<DescentBoard>(position->board);
    end->board.Play(Point(3, 3), 0);
    for (int i = 0; i < playouts; ++i) UpdateStatistics(node, end->board, PASS, i % 3 ? 1 : -1);
    EXPECT_EQ(node.PriorsAdjusted, 0);
    std::vector<float> before(node.ChildCount);
    for (int i = 0; i < node.ChildCount; ++i) before[i] = node.Prior(i);
    const bool adjusted = playouts >= node.StatsLimit;
    const int open = node.Open();
    WidenNow(node, position->board);
    EXPECT_EQ(node.PriorsAdjusted, adjusted ? 1 : 0);
    EXPECT_EQ(node.Open(), open + 1);
    // The widening swapped one pair; compare by move.
    float sum = 0, expectedSum = 0;
    for (int i = 0; i < node.ChildCount; ++i) {
      sum += node.Prior(i);
      expectedSum += before[i] * OwnershipFactor(node, node.Move(i));
    }
    if (adjusted) {
      EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
    const int m = node.Move(0);
    const float want = adjusted ? before[0] * OwnershipFactor(node, m) / expectedSum : before[0];
    EXPECT_NEAR(node.Prior(0), want, 1e-5f);
  }
}

TEST(PriorMultipliers, TheMostVisitedChildWinsAndUnvisitedNodesGiveThePass) {
  struct Case {
    const char* name;
    int visitedChild;  // child given 10 games, -1 none
    int grandchildGames;  // Games of a node below the root
  } cases[] = {
      {"no visited child", -1, 0},
      {"child 2 most visited", 2, 0},
      {"node below at 200 games", -1, 200},
      {"node below at 201 games", -1, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tree = NewTree();
    auto position = TestBoard::Make();
    CMCNode& root = RootNode(*tree, position->board);
    // The pass last, whatever the priors (the learned pattern tables change
    // them): it stays out of the open children.
    root.SwapChildren(ChildOf(root, PASS), root.ChildCount - 1);
    const int side = root.Side, other = 1 - side;
    ASSERT_GE(root.Open(), 3);
    ASSERT_GE(ChildOf(root, PASS), root.Open());
    if (c.visitedChild >= 0) root.ChildEntry(c.visitedChild)->Games = 10;
    if (c.grandchildGames) {
      auto below = std::make_unique<DescentBoard>(position->board);
      below->board.Play(root.Move(0), 0);
      tree->Expand(*root.ChildEntry(0), below->board, 0);
      root.ChildEntry(0)->Games = c.grandchildGames;
    }
    float strength = 0;
    for (int j = 0; j < root.Open(); ++j) strength += root.Prior(j);
    UpdateMultipliers(*tree, root);
    const int winner = c.visitedChild >= 0 ? root.Move(c.visitedChild)
                       : c.grandchildGames ? root.Move(0)
                                           : PASS;
    EXPECT_FLOAT_EQ(tree->PriorMultiplier(side, PASS), winner == PASS ? 2.0f : 1.0f);
    for (int j = 0; j < root.Open(); ++j) {
      const float wins = root.Move(j) == winner ? 2.0f : 1.0f;
      EXPECT_FLOAT_EQ(tree->PriorMultiplier(side, root.Move(j)), wins / (1.0f + root.Prior(j) / strength));
    }
    // The node below counts (for the other side, its win to the pass) only
    // beyond 200 games.
    EXPECT_FLOAT_EQ(tree->PriorMultiplier(other, PASS), c.grandchildGames > 200 ? 2.0f : 1.0f);
    tree->ResetPriorMultipliers();
    EXPECT_EQ(tree->PriorMultiplier(side, PASS), 1.0f);
  }
}

}  // namespace

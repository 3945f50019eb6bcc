// Node priors from the policy network: the gammas' mass over the stone
// moves redistributed by the network's probabilities (or mixed with the
// gammas), the pass left alone, and the gammas untouched by default.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "BoardFixture.h"
#include "network/CPolicyNet.h"
#include "search/CMCTreeThread.h"
#include "TreeChecker.h"
#include "TreeFixture.h"

namespace KR_NS {
namespace {

using testing::TestBoard;

// Prior of each child move of the root made by a fresh tree with source.
std::map<int, float> RootPriors(CBoard& board, PriorSource source, float share) {
  auto tree = testing::NewTree();
  tree->Priors = source;
  tree->NetworkShare = share;
  CMCNode& root = testing::RootNode(*tree, board);
  std::map<int, float> priors;
  for (int i = 0; i < root.ChildCount; ++i) priors[root.Move(i)] = root.Prior(i);
  return priors;
}

TEST(NetworkPriorsTest, NetworkRedistributesTheGammasMass) {
  EXPECT_EQ(testing::NewTree()->Priors, PriorSource::Gammas);
  std::unique_ptr<CPolicyNet> net(new CPolicyNet());
  if (!net->Available()) GTEST_SKIP() << "no policy network built in";
  auto position = TestBoard::Make();
  CBoard& board = position->board;
  for (const char* m : {"C3", "G7", "C7", "G3", "E5"}) board.Play(testing::At(m), 0);

  const std::map<int, float> gammas = RootPriors(board, PriorSource::Gammas, 0);
  const std::map<int, float> network = RootPriors(board, PriorSource::Network, 0);
  const std::map<int, float> mixed = RootPriors(board, PriorSource::Mixed, 0.25f);
  ASSERT_EQ(gammas.size(), network.size());
  ASSERT_GT(gammas.size(), 3u);

  float logits[P];
  net->Evaluate(board, logits);
  int moves[M];
  int count = 0;
  float mass = 0;
  for (const auto& [move, prior] : gammas)
    if (move != PASS) {
      moves[count++] = move;
      mass += prior;
    }
  float probability[M];
  CPolicyNet::Softmax(logits, moves, count, probability);
  for (int k = 0; k < count; ++k) {
    const int m = moves[k];
    ASSERT_TRUE(network.count(m) && mixed.count(m)) << PointText(m);
    EXPECT_NEAR(network.at(m), mass * probability[k], 1e-6f) << PointText(m);
    EXPECT_NEAR(mixed.at(m), 0.75f * gammas.at(m) + 0.25f * mass * probability[k], 1e-6f)
        << PointText(m);
  }
  EXPECT_EQ(network.at(PASS), gammas.at(PASS));
  EXPECT_EQ(mixed.at(PASS), gammas.at(PASS));
}

// Four workers expand nodes with network priors, each with its own
// evaluator: exact playout counts and a consistent tree.
TEST(NetworkPriorsTest, ThreadsSearchWithNetworkPriors) {
  if (!kairo::EmbeddedPolicyWeights()) GTEST_SKIP() << "no policy network built in";
  for (PriorSource source : {PriorSource::Network, PriorSource::Mixed}) {
    auto tree = testing::NewTree(1 << 16);
    tree->Priors = source;
    auto owned = TestBoard::Make();
    CThreadSet threads(tree.get());
    threads.SetThreadCount(4);
    tree->NewGeneration();
    tree->Collect();
    MakeRoot(*tree, owned->board);
    threads.SetRoot(owned->board);
    threads.RunThreads(300);
    EXPECT_EQ(tree->Lookup(owned->board)->Games.load(), 4 * 300);
    testing::TreeChecker checker(*tree);
    const std::vector<std::string> faults = checker.Check(owned->board, 4 * 300);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_GT(checker.NodesChecked(), 4);
  }
}

}  // namespace
}  // namespace KR_NS

// The worker threads: exact playout counts, a run cut short by the stop flag,
// and the start/pause/root/count handshake repeated many times without a
// deadlock or a leak.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "search/CMCTree.h"
#include "search/CMCTreeThread.h"
#include "DescentLoop.h"
#include "OwnedBoard.h"
#include "TestScale.h"
#include "TreeChecker.h"

namespace KR_NS {
namespace {

int RootGames(CMCTree& tree, const CBoard& root) {
  const CHashEntry* entry = tree.Lookup(root);
  return entry ? entry->Games.load() : 0;
}

TEST(TreeThreads, RunThreadsPerformsCountPlayoutsPerThreadInAll) {
  auto tree = std::make_unique<CMCTree>();
  tree->Clear(200000);
  auto owned = std::make_unique<OwnedBoard>();
  CThreadSet threads(tree.get());
  const bool sanitized = kairo::testing::EnvSet("KAIRO_SANITIZED");
  for (int count : {1, 2, 4, 8}) {
    // Playouts per thread and run. Under the sanitizers, where eight threads
    // share the cores at a tenth of the speed, every count gets the same total
    // as one thread, enough for the root's children to get their nodes.
    const int perRun = sanitized ? (250 + count - 1) / count : 250;
    threads.SetThreadCount(count);
    ASSERT_EQ(threads.GetCount(), count);
    // A fresh generation with the root's node, as the driver makes it.
    tree->NewGeneration();
    tree->Collect();
    MakeRoot(*tree, owned->board);
    threads.SetRoot(owned->board);
    for (int run = 0; run < 4; ++run) threads.RunThreads(perRun);
    EXPECT_EQ(RootGames(*tree, owned->board), 4 * perRun * count) << count << " threads";
    testing::TreeChecker checker(*tree);
    const std::vector<std::string> faults = checker.Check(owned->board, 4 * perRun * count);
    EXPECT_TRUE(faults.empty()) << count << " threads: " << faults.front();
    EXPECT_GT(checker.NodesChecked(), 1);
  }
}

TEST(TreeThreads, StopFlagEndsACountedRunEarly) {
  auto tree = std::make_unique<CMCTree>();
  tree->Clear(200000);
  auto owned = std::make_unique<OwnedBoard>();
  CThreadSet threads(tree.get());
  threads.SetThreadCount(2);
  tree->NewGeneration();
  tree->Collect();
  MakeRoot(*tree, owned->board);
  threads.SetRoot(owned->board);
  // Set before the run: no playout at all.
  std::atomic<bool> stop{true};
  threads.RunThreads(1000000, &stop);
  EXPECT_EQ(RootGames(*tree, owned->board), 0);
  // Set during a run far too long to finish: it returns soon after.
  stop = false;
  const CHashEntry* root = tree->Lookup(owned->board);
  ASSERT_NE(root, nullptr);
  std::thread stopper([&] {
    while (root->Games.load() < 200) std::this_thread::yield();
    stop = true;
  });
  threads.RunThreads(1000000, &stop);
  stopper.join();
  const int games = RootGames(*tree, owned->board);
  EXPECT_GE(games, 200);
  EXPECT_LT(games, 2000000);
  // Without the flag a run performs its whole count again.
  threads.RunThreads(50);
  EXPECT_EQ(RootGames(*tree, owned->board), games + 100);
}

TEST(TreeThreads, ThreadCountsAreClamped) {
  auto tree = std::make_unique<CMCTree>();
  CThreadSet threads(tree.get());
  const int cases[][2] = {{0, 1}, {-5, 1}, {1, 1}, {64, 64}, {100000, 64}, {3, 3}};
  for (const auto& c : cases) {
    threads.SetThreadCount(c[0]);
    EXPECT_EQ(threads.GetCount(), c[1]) << c[0];
  }
}

TEST(TreeThreads, SameCountKeepsThreadsAndPolicies) {
  auto tree = std::make_unique<CMCTree>();
  CThreadSet threads(tree.get());
  threads.SetThreadCount(2);
  CMCTreeThread* first = &threads.Thread(0);
  first->Policy.Random.Next();
  const uint32_t next = kairo::CRandom(first->Policy.Random).Next();
  threads.SetThreadCount(2);
  EXPECT_EQ(&threads.Thread(0), first);
  EXPECT_EQ(threads.Thread(0).Policy.Random.Next(), next);
}

TEST(TreeThreads, HandshakeSurvivesThousandsOfCycles) {
  auto tree = std::make_unique<CMCTree>();
  auto owned = std::make_unique<OwnedBoard>();
  CThreadSet threads(tree.get());
  const int cycles = kairo::testing::Scaled(2000, 20000);
  int expected = 0;
  for (int i = 0; i < cycles; ++i) {
    const int count = 1 + (i * 7) % 5;
    if (i % 50 == 0) threads.SetThreadCount(count);
    switch (i % 4) {
      case 0: threads.SetRoot(owned->board); break;
      case 1:
        threads.RunThreads(1);
        expected += threads.GetCount();
        break;
      case 2:
        // Without a count the workers run until paused.
        threads.StartThreads(0);
        threads.PauseThreads();
        break;
      default:
        threads.PauseThreads();  // nothing running: returns at once
        break;
    }
  }
  threads.RunThreads(1);
  expected += threads.GetCount();
  EXPECT_GE(RootGames(*tree, owned->board), expected);
}

}  // namespace
}  // namespace KR_NS

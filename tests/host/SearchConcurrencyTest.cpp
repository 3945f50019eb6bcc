// Host threads on the exports while KR_SelectMove searches: the queries,
// KR_PlayMove and KR_StopThinking stay available, the search answers soon
// after a stop, and the game the host sees stays its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "KR-Multi.h"
#include "TestScale.h"

namespace {

using Clock = std::chrono::steady_clock;

class SearchConcurrency : public testing::Test {
 protected:
  void SetUp() override { KR_Initialize(); }
  void TearDown() override { KR_Destroy(); }
};

TEST_F(SearchConcurrency, HostThreadsCallTheExportsDuringSearches) {
  ASSERT_TRUE(KR_SetBoardSize(9, 9));
  const int searches = kairo::testing::Scaled(24, 200);
  std::atomic<bool> done{false};
  std::atomic<long> calls{0};
  std::vector<std::thread> hosts;
  for (int t = 0; t < 3; ++t) {
    hosts.emplace_back([t, &done, &calls] {
      std::mt19937 random(t);
      while (!done) {
        switch (random() % 6) {
          case 0: KR_PlayMove(12 + static_cast<int>(random() % 97)); break;
          case 1: KR_Undo(); break;
          case 2: KR_StopThinking(); break;
          case 3: KR_GetStone(static_cast<int>(random() % 121)); break;
          case 4: KR_GetPlayerToMove(); KR_IsGameOver(); KR_GetPrisoners(1); break;
          default: KR_Evaluate(); break;
        }
        ++calls;
      }
    });
  }
  // The searches start once the hosts are calling: on a busy machine the
  // threads may start late, and the book answers the empty board at once.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  while (calls.load() < 3 && Clock::now() < deadline) std::this_thread::yield();
  EXPECT_GE(calls.load(), 3) << "the host threads made no calls";
  for (int i = 0; i < searches; ++i) {
    const int move = KR_SelectMove(i % 3 ? 2000 : 0, i % 3 ? 0 : 1, 0, i % 2, 1 + i % 3);
    // A point of the 9x9 array, the pass or a resignation.
    EXPECT_GE(move, -1);
    EXPECT_LT(move, 121);
  }
  done = true;
  for (std::thread& h : hosts) h.join();
}

TEST_F(SearchConcurrency, StopThinkingEndsALongSearchWithinAboutABatch) {
  ASSERT_TRUE(KR_SetBoardSize(19, 19));
  for (int threads : {1, 8}) {
    KR_NewGame();
    // Warm the tables and the threads, then search for up to 30 s.
    KR_SelectMove(300, 0, 0, 0, threads);
    Clock::time_point stopped;
    std::thread host([&stopped] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      stopped = Clock::now();
      KR_StopThinking();
    });
    const int move = KR_SelectMove(0, 30, 0, 0, threads);
    const double latency = std::chrono::duration<double>(Clock::now() - stopped).count();
    host.join();
    EXPECT_GT(move, 0);
    // A 19x19 batch of 250 playouts per thread takes well under a second on
    // one core; generous for a loaded machine and the sanitizers.
    EXPECT_LT(latency, kairo::testing::EnvSet("KAIRO_SANITIZED") ? 60.0 : 5.0)
        << threads << " threads";
    std::printf("19x19, %d threads: KR_StopThinking answered in %.3f s\n", threads, latency);
  }
}

}  // namespace

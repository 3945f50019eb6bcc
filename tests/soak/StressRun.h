// Host threads on one game while searches run: a searcher calls KR_SelectMove
// again and again with tiny budgets and 1 to 4 worker threads, two movers play
// and take back moves, a reader calls every query (the final status and the
// evaluation now and then), a stopper calls KR_StopThinking. Every answer is checked against its documented range; at
// the end the game record must hold exactly the moves played and not taken
// back, each position on the way back legal. A watchdog ends the process if
// the threads do not finish in time (a deadlock).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HostPosition.h"
#include "KR-Multi.h"

namespace kairo::stress {

struct StressOptions {
  int Width = 9;
  int Searches = 1000;
  int MaxPlayouts = 20;   // playout budget of a search, 1 to this
  int MaxThreads = 4;     // worker threads of a search, 1 to this
  int TimeoutSeconds = 600;
  int MinMoverCalls = 400;  // game changes made at least, however fast the searches end
  unsigned Seed = 1;
};

struct StressResult {
  int Searches = 0;
  int Played = 0;
  int Undone = 0;
  int RecordEntries = -1;  // counted by taking everything back at the end
  std::vector<std::string> Failures;
};

inline StressResult RunStress(const StressOptions& o) {
  StressResult result;
  std::mutex failMutex;
  auto fail = [&](const std::string& what) {
    std::lock_guard<std::mutex> g(failMutex);
    if (result.Failures.size() < 20) result.Failures.push_back(what);
  };
  KR_Initialize();
  if (!KR_SetBoardSize(o.Width, o.Width)) {
    result.Failures.push_back("board size refused");
    return result;
  }
  const int s = o.Width + 2, points = s * s;

  std::atomic<bool> done{false}, searched{false};
  std::atomic<int> played{0}, undone{0}, searches{0}, moverCalls{0};
  std::thread watchdog([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.TimeoutSeconds);
    while (!done && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!done) {
      std::printf("stress: threads still running after %d s (deadlock?), %d searches done\n",
                  o.TimeoutSeconds, searches.load());
      std::fflush(stdout);
      std::abort();
    }
  });

  std::vector<std::thread> threads;
  threads.emplace_back([&] {  // the searcher
    std::mt19937 random(o.Seed);
    for (int i = 0; i < o.Searches; ++i) {
      int playouts = 1 + static_cast<int>(random() % o.MaxPlayouts);
      int workers = 1 + static_cast<int>(random() % o.MaxThreads);
      int move = KR_SelectMove(playouts, 0, 0, static_cast<int>(random() % 2), workers);
      if (move < -1 || move >= points) fail("KR_SelectMove answered " + std::to_string(move));
      ++searches;
    }
    searched = true;
    while (moverCalls < o.MinMoverCalls) std::this_thread::yield();
    done = true;
  });
  for (int t = 0; t < 2; ++t) {  // the movers
    threads.emplace_back([&, t] {
      std::mt19937 random(o.Seed * 7 + t);
      while (!done) {
        // A bounded number of changes per search, so that the searcher is
        // not starved of the instance lock.
        if (!searched && moverCalls > 16 * (searches + 1)) {
          std::this_thread::yield();
          continue;
        }
        ++moverCalls;
        if (random() % 4 == 0) {
          int r = KR_Undo();
          if (r == 0) ++undone;
          else if (r != 1) fail("KR_Undo answered " + std::to_string(r));
        } else {
          int i = static_cast<int>(random() % (o.Width * o.Width + 1));
          int p = i == 0 ? 0 : (i - 1) / o.Width * s + s + (i - 1) % o.Width + 1;
          int r = KR_PlayMove(p);
          if (r == 0) ++played;
          else if (r < 1 || r > 3) fail("KR_PlayMove answered " + std::to_string(r));
        }
        // Long games fill the board: start again now and then.
        if (random() % 512 == 0) {
          while (KR_Undo() == 0) ++undone;
        }
      }
    });
  }
  threads.emplace_back([&] {  // the reader
    std::mt19937 random(o.Seed * 13);
    int rounds = 0;
    while (!done) {
      if (!searched && rounds > 32 * (searches + 1)) {
        std::this_thread::yield();
        continue;
      }
      ++rounds;
      int p = static_cast<int>(random() % points);
      int v = KR_GetStone(p);
      if (v < 0 || v > 3) fail("KR_GetStone answered " + std::to_string(v));
      int c = KR_GetPlayerToMove();
      if (c != 0 && c != 1) fail("KR_GetPlayerToMove answered " + std::to_string(c));
      if (KR_GetPrisoners(static_cast<int>(random() % 2)) < 0) fail("negative prisoners");
      int over = KR_IsGameOver();
      if (over != 0 && over != 1) fail("KR_IsGameOver answered " + std::to_string(over));
      KR_GetKomi();
      KR_MoveShape();
      float owner = KR_GetExpectedOwner(p);
      if (!(owner >= 0.0f && owner <= 1.0f)) fail("KR_GetExpectedOwner answered " + std::to_string(owner));
      float score = KR_GetExpectedScore();
      if (!(score > -1e6f && score < 1e6f)) fail("KR_GetExpectedScore answered " + std::to_string(score));
      KR_GetFinalScore();
      if (KR_GetFinalStatus() == nullptr) fail("KR_GetFinalStatus is null");
      // The locked calls that run playouts of their own, now and then.
      if (random() % 256 == 0) KR_ComputeFinalStatus();
      if (random() % 256 == 0) {
        double v = KR_Evaluate();
        if (!(v >= 0.0 && v <= 1.0)) fail("KR_Evaluate answered " + std::to_string(v));
      }
    }
  });
  threads.emplace_back([&] {  // the stopper
    while (!done) {
      KR_StopThinking();
      std::this_thread::yield();
    }
  });
  for (auto& th : threads) th.join();
  watchdog.join();

  result.Searches = searches;
  result.Played = played;
  result.Undone = undone;
  // Alone now: the record holds exactly the moves not taken back, and every
  // position on the way back to the empty board is legal.
  int entries = 0;
  while (true) {
    if (!kairo::testing::EveryStringHasALiberty(o.Width)) {
      fail("a string without liberty " + std::to_string(entries) + " entries from the end");
      break;
    }
    if (KR_Undo() != 0) break;
    ++entries;
  }
  result.RecordEntries = entries;
  if (entries != result.Played - result.Undone)
    fail("record holds " + std::to_string(entries) + " entries, " +
         std::to_string(result.Played - result.Undone) + " moves were played and not taken back");
  KR_Destroy();
  return result;
}

}  // namespace kairo::stress

// The search's worker threads. Each CMCTreeThread runs descents of the shared
// tree from a private copy of the root with a private playout policy; the
// thread set starts them on a shared pool of playouts (a number per thread,
// drawn by whichever thread is free, so that a thread that falls behind does
// not hold the others up at the end of a run) and waits until all are idle
// again. Driver and worker meet through three auto-reset events per
// worker: resume (driver to idle worker), stop (driver to running worker) and
// idle (worker to driver).
#pragma once

#include <atomic>
#include <vector>

#include "board/CBoard.h"
#include "CEvent.h"
#include "playout/CRandomPlayer.h"
#include "CThread.h"

namespace KR_NS {

class CMCTree;

class CMCTreeThread : public kairo::CThread {
 public:
  enum : int { Exit = 0, Idle = 1, Running = 2 };

  CMCTreeThread(CMCTree* tree, int index);
  ~CMCTreeThread() override = default;

  History HistoryCopy;   // the history the root board records into
  CBoard Root;           // the search root; its HistoryPtr is &HistoryCopy
  CMCTree* Tree;
  CRandomPlayer Policy;  // seeded 0 here, reseeded by the thread set
  int PatternIndex;      // selects this thread's pattern player in the tree
  // Written by the driver only; read by the worker while it runs without a
  // count, so atomic.
  std::atomic<int> State{Idle};
  kairo::CEvent ResumeEvent;
  kairo::CEvent StopEvent;
  kairo::CEvent IdleEvent;
  // Playouts per thread of the next run, 0 for "until stopped". Written only
  // while the worker waits for resume, so the event orders it.
  int Count = 0;
  // The playouts of the run left to draw, shared by the threads of the set.
  std::atomic<int>* Pool = nullptr;
  // A counted run ends early once this flag is set (the host's stop request),
  // so that a stop does not wait for the rest of the batch. Written like Count.
  const std::atomic<bool>* Stop = nullptr;

 protected:
  void Run() override;

 private:
  void Playout();
};

// The worker threads of one search player, all on one tree.
class CThreadSet {
 public:
  // Fewer or more threads than this are never made.
  static constexpr int MinThreads = 1;
  static constexpr int MaxThreads = 64;

  explicit CThreadSet(CMCTree* tree) : Tree(tree) {}
  ~CThreadSet() { DestroyAll(); }
  CThreadSet(const CThreadSet&) = delete;
  CThreadSet& operator=(const CThreadSet&) = delete;

  // Rebuilds the threads (and the tree's pattern players) for count threads,
  // clamped to MinThreads..MaxThreads; nothing when that is the present count.
  void SetThreadCount(int count);
  // Lets every idle thread run (0: until paused); with a count, the threads
  // started perform count playouts each in all, drawn from a shared pool.
  // The pool is refilled only when no thread is running.
  // A counted run also ends once *stop is set (nullptr: never).
  void StartThreads(int count, const std::atomic<bool>* stop = nullptr);
  // Stops every running thread and waits until it is idle.
  void PauseThreads();
  // Pauses, then gives every thread a copy of board as its root, with the
  // first-play codes cleared for the descents' AMAF statistics.
  void SetRoot(const CBoard& board);
  // The threads perform count playouts per thread in all; returns when all
  // are idle; sooner once *stop is set.
  void RunThreads(int count, const std::atomic<bool>* stop = nullptr);
  // Reseeds every thread's playout policy with SeedBase + its index.
  void SeedPolicies();

  int GetCount() const { return Count; }
  CMCTreeThread& Thread(int i) { return *Threads[i]; }

  int SeedBase = 0;

 private:
  void DestroyAll();

  CMCTree* Tree;
  int Count = 0;
  std::vector<CMCTreeThread*> Threads;
  // Every worker draws from it once per playout: a cache line of its own.
  struct alignas(64) {
    std::atomic<int> Left{0};
  } Pool;
};

}  // namespace KR_NS

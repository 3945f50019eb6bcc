#include "search/CMCTreeThread.h"

#include <algorithm>

#include "search/CMCTree.h"
#include "FatalError.h"
#include "search/MCDescend.h"

namespace KR_NS {

CMCTreeThread::CMCTreeThread(CMCTree* tree, int index) : Tree(tree), PatternIndex(index) {
  Root.AttachHistory(&HistoryCopy);
}

void CMCTreeThread::Playout() {
  // The copy shares HistoryCopy: descents record beyond the root's moves only.
  CBoard board = Root;
  Descend(*Tree, Policy, PatternIndex, board, nullptr);
}

void CMCTreeThread::Run() {
  int state = State.load();
  while (state != Exit) {
    if (Count != 0) {
      while (!(Stop && Stop->load(std::memory_order_relaxed)) &&
             Pool->fetch_sub(1, std::memory_order_relaxed) > 0)
        Playout();
    } else {
      while (State.load(std::memory_order_relaxed) == Running) Playout();
    }
    StopEvent.Wait();
    if (State.load() == Idle) {
      IdleEvent.Set();
      ResumeEvent.Wait();
    }
    state = State.load();
  }
}

void CThreadSet::StartThreads(int count, const std::atomic<bool>* stop) {
  if (count != 0) {
    int idle = 0, running = 0;
    for (int i = 0; i < Count; ++i) {
      const int state = Threads[i]->State.load();
      idle += state == CMCTreeThread::Idle;
      running += state == CMCTreeThread::Running;
    }
    // A running thread may still draw: add to the pool rather than reset it.
    if (running == 0)
      Pool.Left.store(count * idle, std::memory_order_relaxed);
    else
      Pool.Left.fetch_add(count * idle, std::memory_order_relaxed);
  }
  for (int i = Count - 1; i >= 0; --i) {
    CMCTreeThread& t = *Threads[i];
    if (t.State.load() != CMCTreeThread::Idle) continue;
    t.State.store(CMCTreeThread::Running);
    t.Count = count;
    t.Stop = stop;
    t.ResumeEvent.Set();
  }
}

void CThreadSet::PauseThreads() {
  // Every running thread is told first and waited for afterwards, so that
  // their wake-ups overlap instead of queueing one behind the other.
  bool stopping[MaxThreads] = {};
  for (int i = Count - 1; i >= 0; --i) {
    CMCTreeThread& t = *Threads[i];
    if (t.State.load() != CMCTreeThread::Running) continue;
    stopping[i] = true;
    t.State.store(CMCTreeThread::Idle);
    t.StopEvent.Set();
  }
  for (int i = Count - 1; i >= 0; --i)
    if (stopping[i]) Threads[i]->IdleEvent.Wait();
}

void CThreadSet::RunThreads(int count, const std::atomic<bool>* stop) {
  StartThreads(count, stop);
  PauseThreads();
}

void CThreadSet::SetRoot(const CBoard& board) {
  PauseThreads();
  for (int i = Count - 1; i >= 0; --i) {
    CMCTreeThread& t = *Threads[i];
    kairo::FatalIf(t.State.load() == CMCTreeThread::Running, "State == Running",
                   "src/CMCTreeThread", 228);
    t.Root = board;
    for (int side = 0; side < 2; ++side) std::fill_n(t.Root.tFirstCode[side], P, -1);
    t.HistoryCopy = *board.HistoryPtr;
    t.Root.HistoryPtr = &t.HistoryCopy;
  }
}

void CThreadSet::SetThreadCount(int count) {
  count = std::clamp(count, MinThreads, MaxThreads);
  if (count == Count) return;
  DestroyAll();
  Count = count;
  Tree->SetPatternPlayerCount(count);
  Threads.assign(count, nullptr);
  for (int i = count - 1; i >= 0; --i) {
    auto* t = new CMCTreeThread(Tree, i);
    t->Pool = &Pool.Left;
    Threads[i] = t;
    // Take the events' initial signals; the new thread then passes the
    // signalled stop event, finds itself idle, says so and waits for resume.
    t->ResumeEvent.Wait();
    t->IdleEvent.Wait();
    t->Start();
    t->IdleEvent.Wait();
  }
  SeedPolicies();
}

void CThreadSet::SeedPolicies() {
  for (int i = Count - 1; i >= 0; --i) Threads[i]->Policy.Seed(SeedBase + i);
}

void CThreadSet::DestroyAll() {
  for (int i = Count - 1; i >= 0; --i) {
    CMCTreeThread* t = Threads[i];
    t->State.store(CMCTreeThread::Exit);
    t->StopEvent.Set();
    t->ResumeEvent.Set();
    t->Join();
    delete t;
  }
  Threads.clear();
  Count = 0;
}

}  // namespace KR_NS

// Threads and the event used as a lock.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CEvent.h"
#include "CThread.h"

namespace {

using kairo::CEvent;
using kairo::CLock;
using kairo::CThread;

// Adds to a shared counter in a read-then-write race unless the lock serialises it.
class CounterThread : public CThread {
 public:
  CounterThread(CEvent* lock, long* counter, std::atomic<int>* inside, bool* overlapped)
      : Lock(lock), Counter(counter), Inside(inside), Overlapped(overlapped) {}
  std::atomic<int> Runs{0};

 protected:
  void Run() override {
    ++Runs;
    for (int i = 0; i < 20000; ++i) {
      CLock guard(Lock);
      if (Inside->fetch_add(1) != 0) *Overlapped = true;
      long v = *Counter;
      *Counter = v + 1;
      Inside->fetch_sub(1);
    }
  }

 private:
  CEvent* Lock;
  long* Counter;
  std::atomic<int>* Inside;
  bool* Overlapped;
};

TEST(CLock, TwoThreadsRunTheirGuardedSectionsOneAfterTheOther) {
  CEvent lock;
  long counter = 0;
  std::atomic<int> inside{0};
  bool overlapped = false;
  CounterThread a(&lock, &counter, &inside, &overlapped);
  CounterThread b(&lock, &counter, &inside, &overlapped);
  a.Start();
  b.Start();
  a.Join();
  b.Join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(counter, 40000);
}

TEST(CLock, ReleasesTheEventWhenLeftByAnException) {
  CEvent lock;
  try {
    CLock guard(&lock);
    throw std::runtime_error("out of memory");
  } catch (const std::runtime_error&) {
  }
  // The event was set again: taking the lock does not block.
  CLock again(&lock);
  SUCCEED();
}

TEST(CEvent, AutoResetReleasesOneWaitPerSet) {
  CEvent event;  // created signalled
  event.Wait();  // takes the signal
  event.Set();
  event.Set();   // an event holds at most one signal
  event.Wait();
  class Setter : public CThread {
   public:
    explicit Setter(CEvent* e) : E(e) {}
   protected:
    void Run() override { E->Set(); }
   private:
    CEvent* E;
  } setter(&event);
  setter.Start();
  event.Wait();  // returns once the other thread has set it
  setter.Join();
}

TEST(CThread, JoinWithoutStartReturnsAndStartTwiceMakesOneThread) {
  CEvent lock;
  long counter = 0;
  std::atomic<int> inside{0};
  bool overlapped = false;
  CounterThread t(&lock, &counter, &inside, &overlapped);
  t.Join();
  EXPECT_FALSE(t.IsRunning());
  t.Start();
  t.Start();
  EXPECT_TRUE(t.IsRunning());
  t.Join();
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.Runs.load(), 1);
  EXPECT_EQ(counter, 20000);
  // A new thread after Join.
  t.Start();
  t.Join();
  EXPECT_EQ(t.Runs.load(), 2);
}

// Processor time of the calling thread, in seconds.
double OwnSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// A thread's processor time is its own work: it does not grow while the
// thread waits and another keeps the processor busy, and it takes in what the
// thread spends. Read by the owner while the thread runs, as a watch does.
TEST(CThread, ProcessorSecondsCountOnlyTheThreadsOwnWork) {
  class Worker : public CThread {
   public:
    std::atomic<int> Phase{0};  // 0 waits, 1 works, 2 has worked, 3 ends

   protected:
    void Run() override {
      while (Phase.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Works until its own clock shows 50 ms.
      const double start = OwnSeconds();
      while (OwnSeconds() - start < 0.05) {
      }
      Phase = 2;
      while (Phase.load() != 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } worker;
  EXPECT_EQ(worker.ProcessorSeconds(), 0.0);  // no thread runs
  worker.Start();
  const double before = worker.ProcessorSeconds();
  // The caller works for 100 ms of its own processor time meanwhile.
  const double mine = OwnSeconds();
  while (OwnSeconds() - mine < 0.1) {
  }
  const double waited = worker.ProcessorSeconds() - before;
  EXPECT_LT(waited, 0.03);
  worker.Phase = 1;
  while (worker.Phase.load() != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(worker.ProcessorSeconds() - before, 0.05);
  worker.Phase = 3;
  worker.Join();
  EXPECT_EQ(worker.ProcessorSeconds(), 0.0);
}

}  // namespace

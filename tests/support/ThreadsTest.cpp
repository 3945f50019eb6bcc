// Threads and the event used as a lock.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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

}  // namespace

// Laps of the clock timer on a stepped clock.
#include <gtest/gtest.h>

#include "CClockTimer.h"

namespace {

int32_t FakeNow = 0;
int32_t FakeClock() { return FakeNow; }
// A clock that moves on 1 ms every time it is read, for the busy waits.
int32_t TickingClock() { return FakeNow++; }

TEST(CClockTimer, LapsKeepTheRemainderAndAddUpToTheElapsedTime) {
  FakeNow = 1000;
  kairo::CClockTimer timer(&FakeClock);
  int out = -1;
  FakeNow += 25;
  EXPECT_EQ(timer.Lap(out), 2);
  EXPECT_EQ(out, 2);
  FakeNow += 5;  // 5 ms left over from the first lap count here
  EXPECT_EQ(timer.Lap(out), 1);
  EXPECT_EQ(timer.Lap(out), 0);  // immediately after another lap

  // Any sequence of steps: the laps sum to the elapsed time in centiseconds.
  const int steps[] = {3, 7, 11, 0, 19, 23, 1, 9, 100, 4};
  int32_t start = FakeNow;
  timer.Lap(out);
  int sum = 0;
  for (int s : steps) {
    FakeNow += s;
    sum += timer.Lap(out);
  }
  EXPECT_EQ(sum, (FakeNow - start) / 10);
}

TEST(CClockTimer, SystemClockIsWallTimeFromLoad) {
  int32_t a = kairo::SystemClockMs();
  int32_t b = kairo::SystemClockMs();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
}

TEST(CClockTimer, WaitForAndSleepAndLapWaitOnTheClock) {
  FakeNow = 0;
  kairo::CClockTimer timer(&TickingClock);
  timer.WaitFor(50);
  EXPECT_GT(FakeNow, 50);
  int32_t before = FakeNow;
  timer.SleepAndLap(30);
  EXPECT_GT(FakeNow, before + 30);
}

}  // namespace

// Wall-clock timer on a millisecond clock, handing out laps in centiseconds.
#pragma once

#include <cstdint>

#include "CChessTimer.h"

namespace kairo {

// A millisecond clock reading.
using ClockSource = int32_t (*)();

// Milliseconds of the monotonic system clock since the library was loaded.
int32_t SystemClockMs();

class CClockTimer : public CChessTimer {
 public:
  // The clock is the system's unless a test injects another.
  explicit CClockTimer(ClockSource clock = &SystemClockMs) : Clock(clock), StartTime(clock()) {}

  void SleepAndLap(int ms) override;
  // Returns the elapsed centiseconds (truncated) and keeps the remainder of
  // under 10 ms in StartTime, so that successive laps add up to the true time.
  int Lap(int& out) override;
  // Busy-waits until ms after StartTime, then moves StartTime on by ms.
  virtual void WaitFor(int ms);

 private:
  ClockSource Clock;
  int32_t StartTime;
};

}  // namespace kairo

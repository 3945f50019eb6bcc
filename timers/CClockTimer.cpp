/*
 * Measures laps and busy-waits by polling a millisecond clock.
 */
#include "CClockTimer.h"

#include <chrono>

namespace kairo {

namespace {
// Load-time base of the clock; it only keeps the readings small.
const std::chrono::steady_clock::time_point ClockBase = std::chrono::steady_clock::now();
}  // namespace

int32_t SystemClockMs() {
  auto elapsed = std::chrono::steady_clock::now() - ClockBase;
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void CClockTimer::SleepAndLap(int ms) {
  int32_t until = Clock() + ms;
  while (Clock() <= until) {
  }
  int scratch;
  Lap(scratch);
}

int CClockTimer::Lap(int& out) {
  int32_t now = Clock();
  int32_t elapsed = now - StartTime;
  out = elapsed / 10;
  // With 1237 ms elapsed, out is 123 and StartTime lands 7 ms before now.
  StartTime = now - elapsed % 10;
  return out;
}

void CClockTimer::WaitFor(int ms) {
  while (Clock() <= StartTime + ms) {
  }
  // Advanced by ms, not set to now, so overshoot does not build up over repeated waits.
  StartTime += ms;
}

}  // namespace kairo

// The game-clock interface every player carries.
#pragma once

namespace kairo {

class CChessTimer {
 public:
  virtual ~CChessTimer() = default;
  // Busy-waits ms milliseconds from now, then laps into a scratch value.
  virtual void SleepAndLap(int ms) = 0;
  // Centiseconds since the previous lap, also stored in out.
  virtual int Lap(int& out) = 0;
};

}  // namespace kairo

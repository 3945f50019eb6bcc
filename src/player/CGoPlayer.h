// The interface of every object that chooses moves: search, playout, pattern,
// territory and book players.
#pragma once

#include <atomic>
#include <cstdint>

#include "CClockTimer.h"
#include "board/Geometry.h"
#include "player/TimeControl.h"

namespace KR_NS {

class CBoard;

class CGoPlayer {
 public:
  CGoPlayer() = default;
  CGoPlayer(const CGoPlayer&) = delete;
  CGoPlayer& operator=(const CGoPlayer&) = delete;

  virtual const char* GetName() = 0;
  virtual const char* GetVersion() { return "0012-02"; }
  virtual void Reset() {}
  virtual void ResetBudget() {}
  virtual void Stop() {}
  // Chooses a move for board (a point, 0 pass, -1 resign). The base player
  // ignores the time situation and answers GenerateMove.
  virtual int Think(CBoard& board, const TimeControl& timeControl, const tsit& situation,
                    bool flag, const std::atomic<bool>* stopFlag);
  // Chooses a move and plays it on board; the base player passes and leaves
  // the board alone.
  virtual int GenerateMove(CBoard& board);
  virtual uint64_t GetTotalTime() { return TotalTime; }
  virtual void Seed(int seed);
  // Fills status (one value per point index) and returns the final score.
  virtual int ComputeFinalStatus(const CBoard& board, int status[P]);
  virtual ~CGoPlayer() = default;

 protected:
  kairo::CClockTimer Clock;
  uint64_t TotalTime = 0;  // thinking time of the search, centiseconds
};

}  // namespace KR_NS

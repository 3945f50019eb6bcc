// The engine instance of this size build: the game record, the initial and
// current boards, the instance lock and the search player.
#pragma once

#include <atomic>
#include <vector>

#include "board/CBoard.h"
#include "CEvent.h"
#include "search/CMCSearchPlayer.h"

namespace KR_NS {

struct RecordEntry {
  enum : int { HandicapStone = 0, Move = 1 };
  int Kind;
  int Point;  // 0 is the pass for a move
};

struct CEngine {
  CEngine();

  // Rebuilds CurrentBoard by replaying Record on InitialBoard.
  void Replay();
  // Plays point for the side to move and records it; 0 played, 1 ko or
  // repetition point, 2 suicide, 3 occupied or off the board.
  int PlayMove(int point);

  CMCSearchPlayer Player;
  std::atomic<bool> StopFlag{false};
  History GameHistory;
  CBoard InitialBoard;
  CBoard CurrentBoard;
  std::vector<RecordEntry> Record;
  kairo::CEvent Lock;
  int FinalScore = 0;
  std::vector<int> FinalStatus;
};

// The build's instance, null when there is none.
extern CEngine* Engine;

// Whether point is an index of this build's point array.
constexpr bool IsPointIndex(int point) { return point >= 0 && point < P; }

}  // namespace KR_NS

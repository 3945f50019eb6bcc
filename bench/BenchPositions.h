// Start positions shared by the benchmarks: the empty board with komi 6.5,
// and the playout policy's own game stopped at a third of the board.
#pragma once

#include <memory>

#include "playout/CRandomPlayer.h"
#include "OwnedBoard.h"

namespace KR_NS::bench {

inline std::unique_ptr<OwnedBoard> EmptyBoard() {
  auto o = std::make_unique<OwnedBoard>();
  o->board.Komi = 13;
  return o;
}

inline std::unique_ptr<OwnedBoard> MiddleGame() {
  auto o = EmptyBoard();
  CRandomPlayer player;
  player.Seed(11);
  while (o->board.MoveCount < A / 3) player.GenerateMove(o->board);
  o->board.Passes = 0;
  return o;
}

}  // namespace KR_NS::bench

/*
 * Keeps a game as a list of entries and derives the position from it: Replay resets the current
 * board to the initial one and plays the entries in order, while PlayMove tries a move directly on
 * the current board and records it only once accepted.
 */
#include "CEngine.h"

namespace KR_NS {

CEngine* Engine = nullptr;

CEngine::CEngine() {
  InitialBoard.AttachHistory(&GameHistory);
  CurrentBoard.AttachHistory(&GameHistory);
  FinalStatus.assign(P, 0);
  Record.reserve(A);
  InitialBoard.Japanese = true;
  Replay();
}

void CEngine::Replay() {
  CurrentBoard = InitialBoard;
  for (const RecordEntry& entry : Record) {
    if (entry.Kind == RecordEntry::HandicapStone) {
      // A handicap stone is Black's, so White passes first if it is White's turn.
      if (CurrentBoard.ToMove != 0) CurrentBoard.Play(PASS, 0);
      CurrentBoard.Play(entry.Point, 0);
      CurrentBoard.Handicap += 1;
    } else if (entry.Kind == RecordEntry::Move) {
      CurrentBoard.Play(entry.Point, AllowRepetition);
    }
  }
}

int CEngine::PlayMove(int point) {
  // A host's point outside the array is off the board: refused unread.
  if (!IsPointIndex(point)) return 3;
  for (int i = CurrentBoard.Kos - 1; i >= 0; --i) {
    if (CurrentBoard.tKo[i] == point) return 1;
  }
  if (!CurrentBoard.Play(point, AllowRepetition)) {
    // The refused point is still empty for a suicide, so its contents tell 2 from 3.
    return CurrentBoard.tBoard[point] == EMPTY ? 2 : 3;
  }
  Record.push_back({RecordEntry::Move, point});
  return 0;
}

}  // namespace KR_NS

// Everything the move features need to know about one position, computed
// once for all moves: trial plays, ladder readings, formal territory and the
// geometric patterns of every empty point. Features then read a few arrays.
#pragma once

#include <memory>

#include "board/CBoard.h"
#include "playout/CFormalTerritory.h"
#include "patterns/CPatternRing.h"

namespace KR_NS {

// The large buffers of a feature context, kept by a caller that rates many
// positions (a pattern player) so that a context allocates nothing.
struct CFeatureStorage {
  CFormalTerritory Territory;
  int PatternIndex[P * RingCount];
};

class CFeatureContext {
 public:
  // Analyses board, which must stay unchanged while the context is used.
  // The trial plays on copies of the board record into its History past its
  // last move, so the board and its History must be private to the thread.
  explicit CFeatureContext(const CBoard& board);
  // The same in storage that outlives the context and that the next context
  // on the same storage overwrites.
  CFeatureContext(const CBoard& board, CFeatureStorage& storage);
  CFeatureContext(const CFeatureContext&) = delete;
  CFeatureContext& operator=(const CFeatureContext&) = delete;

  // Colours of the side to move and of its opponent.
  int Own() const { return Board.ToMove + 1; }
  int Enemy() const { return 2 - Board.ToMove; }
  // The opponent's move just played, the previous own move and the previous
  // enemy move; 0 for a pass or no move.
  int LastMove() const { return Board.PreviousMoves[0]; }
  int PreviousOwnMove() const { return Board.PreviousMoves[1]; }
  int PreviousEnemyMove() const { return Board.PreviousMoves[2]; }

  // Shape code of p as if black were to move (colours swapped for white).
  int ViewCode(int p) const;
  // Whether m is an atari that the ladder reading decided (ShichoAtari 1, 2
  // or 3) or the board's two-liberty attack (6): the shape features are
  // switched off for such moves.
  bool IsLadderAtari(int m) const {
    const int v = ShichoAtari[m];
    return v == 1 || v == 2 || v == 3 || v == 6;
  }
  // Pattern index of size k around p, 0 when absent.
  int Pattern(int p, int k) const { return PatternIndex[p * RingCount + k]; }

  const CBoard& Board;

 private:
  std::unique_ptr<CFeatureStorage> OwnStorage;  // when the caller gives none

 public:
  CFormalTerritory* const Territory;  // run for black, then white

  // Per point: the level of the feature for a move there, 0 for none.
  int SelfAtari[P];
  int Extension[P];
  int Capture[P];
  int ShichoAtari[P];
  // Entry [p * 12 + k]: index of the pattern of size k around p, 0 when the
  // table of size k does not hold it.
  int* const PatternIndex;

 private:
  void Analyse();
  // The steps of the construction, in order: later steps overwrite levels
  // set by earlier ones.
  void FindSelfAtaris();
  void ReadStrings();
  void ReadEnemyTwoLibString(int s);
  void ReadEnemyAtari(int s);
  void ReadOwnAtari(int s);
  void FindLastMoveReplies();
  void FindSelfLadders();
  void MarkLastMoveCapture();
  void FindPatterns();

  bool ContainsLastMove(int s) const;
  bool TouchesString(int p, int s) const;
};

}  // namespace KR_NS

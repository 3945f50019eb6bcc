// The ladder reader: follows the forced line of a string in atari, or of a
// two-liberty string the attacker puts into atari, on a private copy of the
// board, with a small budget of branchings between the attacker's two choices.
#pragma once

#include "board/CBoard.h"

namespace KR_NS {

// Outcomes of a ladder reading.
enum LadderResult {
  LadderNothing = 0,    // nothing shown: the string lives
  LadderNoEscape = 1,   // the string in atari cannot escape
  LadderCaptured = 2,   // the two-liberty string is captured by the attack
  LadderDeadShape = 3,  // the attack failed, but its line ended in a capture leaving a dead shape
};

// Branchings the attacker may try per reading.
constexpr int LadderBudget = 4;

// The record of one reading.
struct LadderRead {
  int Colour;     // colour of the examined string
  int Point;      // the point it was named by
  int tMove[A];   // the line read; for a two-liberty string tMove[0] is 0 and
                  // tMove[1] is the attacker's first move
  int Moves;      // entries in tMove
  int Budget;     // branchings left
  int Result;     // a LadderResult
  int Flag;       // after a capture: the string touches PreviousMoves[1] of the examined board
};

// Reads the ladder of the string at s; the board is left unchanged.
void ReadLadder(LadderRead& record, const CBoard& board, int s);
// The owner of the string at s, which is in atari, moves on b; whether it is captured.
bool DefendStep(LadderRead& record, CBoard& b, int s);
// The attacker takes one of the two liberties of the string at s on b; whether it is captured.
bool AttackStep(LadderRead& record, CBoard& b, int s);

}  // namespace KR_NS

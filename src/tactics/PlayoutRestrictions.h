// The playout-only move restrictions that PlayStone applies under move flags
// 2, 4 (self-atari) and 8 (filling between own strings). PlayStone calls them
// at the moment of the move where their facts are known.
#pragma once

#include <atomic>

namespace KR_NS {

class CBoard;

// Flag 8: p has no empty neighbour and some adjacent own string keeps a
// liberty besides p. oldCode is p's code before the move; ownList holds the
// ids of the adjacent own strings in order of discovery. True refuses the move.
bool RefusesFillBetweenOwn(CBoard& board, int p, int oldCode, const int* ownList, int owns);

// Flags 2 and 4: the mover's string at p has just been left with one liberty
// (its tAtariLib). ownHadAtari tells whether an adjacent own string had one
// liberty before the move; followUp is p's last empty direct neighbour in the
// order N, E, S, W, or 0. Answers SelfAtariAccepted, 0 to refuse the move, or
// a point to refuse it and play there instead.
constexpr int SelfAtariAccepted = -1;
int SelfAtariVerdict(CBoard& board, int p, int flags, bool ownHadAtari, int followUp);

// Off by default. On, flag 4 also accepts a dead shape that fills the last
// liberty it shares with every adjacent opponent string (all in atari there):
// the capture leaves the opponent an eye space that the vital point kills.
// Set between searches.
extern std::atomic<bool> NakadeFillsSharedLiberty;

}  // namespace KR_NS

// The local shape made by the last move of a position, as a set of flags
// (atari, capture, cutting and turning shapes, steps towards the edge...),
// computed from the stones around the move and its string. The host asks
// for it through KR_MoveShape.
#pragma once

#include "board/CBoard.h"

namespace KR_NS {

// Flags of the shape made by PreviousMoves[0], 0 after a pass; bits 0x10,
// 0x800 and 0x2000 are never set. Reads the board only, and never a point
// beyond the frame.
int ClassifyLastMove(const CBoard& board);

}  // namespace KR_NS

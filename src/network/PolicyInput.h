// What the policy network sees of a position: one code byte per on-board
// point, from the side to move's view, and the planes the codes expand to.
// The exporter of training positions writes the same codes, so training and
// play see identical inputs.
#pragma once

#include <cstdint>

#include "board/CBoard.h"
#include "network/PolicyWeights.h"

namespace KR_NS {

// Code of a point: bits 0-1 the stone (0 none, 1 the side to move's, 2 the
// opponent's), bits 2-3 its string's liberties (1, 2, 3 for three or more;
// 0 for an empty point), bit 4 a ko ban for the side to move, bits 5-6 how
// recent a move was played there (1 the last move, 2 the one before, 3 the
// one before that; 0 none of them).
constexpr int CodeOwn = 1, CodeOpponent = 2;
constexpr int CodeKo = 16;

// Codes of the points of board, index (row - 1) * N + (column - 1), row 1 the
// bottom line.
void PolicyCodes(const CBoard& board, uint8_t codes[A]);

// Planes of the codes, channel by channel, each a padded grid of P values
// laid out like the board (frame 0) starting at planes + channel * stride:
//   0-2  the side to move's stones whose string has 1, 2, 3+ liberties
//   3-5  the opponent's stones, likewise
//   6    empty points
//   7    ko bans
//   8-10 the last, second and third last moves
//   11   Black to move (every point 1)
//   12   every on-board point 1 (with the zero frame it marks the edge)
// Only on-board values are written; the frame must be zero already.
void ExpandPolicyCodes(const uint8_t codes[A], int blackToMove, float* planes, int stride);

}  // namespace KR_NS

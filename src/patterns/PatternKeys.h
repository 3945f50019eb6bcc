// Zobrist keys of the geometric patterns: one 64-bit key per point offset
// from the pattern's centre and per point state.
#pragma once

#include <cstdint>

#include "board/Geometry.h"

namespace KR_NS {

// States 0..6 occur (empty, own or enemy stones with 1, 2, 3+ liberties);
// state 7 has keys but never occurs.
constexpr int PointStates = 8;

// Key (d, s) of offset d = q - p in [-P, P - 1] and state s is entry
// (d + P) * 8 + s. Filled before main.
extern uint64_t PatternKeyTable[2 * P * PointStates];

inline uint64_t PatternKey(int d, int s) { return PatternKeyTable[(d + P) * PointStates + s]; }

// The keys of rings 0 and 1 for the playout's pattern weights, by position
// in the ring: 0..7 the neighbours at Dir8[0..7], 8..11 the points two lines
// away at -2, -2S, +2, +2S. State 7 stands for a frame point and has key 0,
// so that a frame point adds nothing, as it is absent from the rings.
// Filled before main.
constexpr int FrameState = 7;
extern uint64_t PlayoutRingKeys[12][PointStates];

// Key of the point dx columns and dy rows from the centre in state s. The
// 13x13 and 19x19 builds agree on every ring position; 9x9 differs where
// |dx| or |dy| exceeds 5, because there offsets repeat within the scan.
uint64_t PatternKeyAt(int dx, int dy, int s);

}  // namespace KR_NS

// The shared table of 3x3 shapes: every 20-bit ShapeCode (the eight ring
// neighbours of a point and the atari marks of its four direct neighbours)
// maps to one of the canonical shapes equal under the eight symmetries of the
// square, each with a word of tactical properties and a playout weight.
// Size-independent: built once at load time and read by all size builds.
#pragma once

#include <cstdint>

namespace kairo {

constexpr int ShapeCodes = 1 << 20;  // distinct 20-bit codes
constexpr int ShapeCount = 2166;     // canonical shapes of the valid codes
constexpr int InvalidShape = -2;     // ShapeId of a code no board can show

// Ring positions of a ShapeCode, two bits each, anticlockwise from north-east.
constexpr int RingNE = 0, RingN = 1, RingNW = 2, RingW = 3, RingSW = 4, RingS = 5, RingSE = 6,
              RingE = 7;
// Atari marks of the direct neighbours.
constexpr int AtariN = 0x10000, AtariW = 0x20000, AtariS = 0x40000, AtariE = 0x80000;
constexpr int AtariBits = 0xF0000;

// Property bits of a shape, seen by a player of colour 1 who considers the centre.
constexpr uint32_t EyeShape = 0x200;
constexpr uint32_t SuicideShape = 0x400;
constexpr uint32_t FalseEyeShape = 0x800;
constexpr uint32_t SelfAtariShape = 0x2000;
constexpr uint32_t CaptureShape = 0x4000;
constexpr uint32_t KoShape = 0x8000;
constexpr int LibertyEstimateShift = 16;  // 3-bit liberty estimate, 0..6
constexpr uint32_t LibertyEstimateMask = 0x70000;
constexpr uint32_t OwnWallShape = 0x80000;
constexpr uint32_t TwoRunShape = 0x100000;
constexpr uint32_t CornerShape = 0x200000;
constexpr uint32_t TwoEmptyShape = 0x400000;
constexpr uint32_t LineShape = 0x800000;
constexpr uint32_t NakadeCandidate = 0x1000000;
constexpr uint32_t FollowUpShape = 0x2000000;
constexpr uint32_t SingleLibShape = 0x10000000;

// Canonical shape number of each code, InvalidShape for impossible codes.
extern int16_t ShapeId[ShapeCodes];
// Property word of each shape.
extern uint32_t ShapeProperty[ShapeCount];
// Smallest valid code of each shape (shapes are numbered in this order).
extern int32_t ShapeSmallestCode[ShapeCount];
// Playout weight of each shape; 0 for eyes and suicide points.
extern uint32_t ShapeWeight[ShapeCount];
// The weights of the rule below, which playouts that must settle the board
// (the territory player's) draw with; 0 for eyes and suicide points.
extern uint32_t SettlingShapeWeight[ShapeCount];

// The rule weight of a shape, seen by the player to move as colour 1:
// shapes 0, 1, 2, 5, 7 have their known weights 701, 797, 1344, 8495, 16601;
// a capture point 102972; a point next to an own stone in atari 40000; a
// self-atari point 40; eyes and suicide points 1; any other point 701 x (1 +
// stones among its eight neighbours) div (1 + off-board points among its four
// direct neighbours). It captures what is in atari, saves what is attacked,
// shuns self-atari and fills the points next to stones, so its playouts take
// dead stones off and fill the board out to its final owners.
uint32_t RuleShapeWeight(int shape);

// The code seen by the other colour: black and white exchanged in every ring
// position; empty, frame and the atari marks kept.
constexpr int SwapColours(int code) {
  return ((code >> 1) & 0x5555) | ((code & 0x5555) << 1) | (code & AtariBits);
}

// Whether a code can occur on a board: consistent frame and atari marks.
bool IsValidShapeCode(int code);
// The property word computed from a code (any code of a shape gives the same).
uint32_t ComputeShapeProperty(int code);
// The image of a code under symmetry t = 0..7 of the square (0 is the
// identity, 1..3 the quarter turns, 4..7 the reflections).
int TransformShapeCode(int t, int code);

inline uint32_t ShapePropertyOf(int code) { return ShapeProperty[ShapeId[code]]; }
inline uint32_t ShapeWeightOf(int code) { return ShapeWeight[ShapeId[code]]; }
constexpr int LibertyEstimate(uint32_t property) {
  return static_cast<int>((property & LibertyEstimateMask) >> LibertyEstimateShift);
}

}  // namespace kairo

// Board geometry of this size build: the padded point array, colour values,
// neighbour tables in their visiting orders, the row table and point text.
#pragma once

#include <array>
#include <string>

#ifndef KR_N
#error "engine sources are compiled once per board size with KR_N and KR_NS defined"
#endif

namespace KR_NS {

constexpr int N = KR_N;     // board width
constexpr int S = N + 2;    // row stride of the padded array
constexpr int P = S * S;    // point indices 0..P-1
constexpr int A = N * N;    // on-board points
static_assert(N == 9 || N == 13 || N == 19, "only 9x9, 13x13 and 19x19 exist");

constexpr int PASS = 0;

// Colour values of the board array; "+" marks the frame.
constexpr int EMPTY = 0;
constexpr int BLACK = 1;
constexpr int WHITE = 2;
constexpr int OFFBOARD = 3;
constexpr const char* ColourChars = ".#O+";

constexpr int ColourOfSide(int side) { return side + 1; }
constexpr int Opponent(int colour) { return 3 - colour; }

// Point of column col (1 = A) and row r (1 = bottom line).
constexpr int Point(int col, int r) { return r * S + col; }
constexpr int ColOf(int p) { return p % S; }
constexpr bool OnBoard(int p) {
  return p > 0 && p < P && p / S >= 1 && p / S <= N && p % S >= 1 && p % S <= N;
}

// Four neighbours W, S, E, N; loops visit them from the last entry to the first.
constexpr int Dir4[4] = {-1, -S, +1, +S};
// Eight-neighbour ring, anticlockwise from north-east: NE, N, NW, W, SW, S, SE, E.
constexpr int Dir8[8] = {S + 1, S, S - 1, -1, -S - 1, -S, -S + 1, +1};
// Atari bit of the neighbour in each four-neighbour direction (W, S, E, N).
constexpr int AtariBit[4] = {0x20000, 0x40000, 0x80000, 0x10000};

constexpr std::array<int, P> MakeRowTable() {
  std::array<int, P> t{};
  for (int p = 0; p < P; ++p) t[p] = p / S - 1;
  return t;
}
// Row of a point, 0 for the bottom line of the board.
constexpr std::array<int, P> RowTable = MakeRowTable();
constexpr int row(int p) { return RowTable[p]; }

// Text of a point for diagnostics: "C7", "J1" (no I column); the pass is "@0".
std::string PointText(int p);

}  // namespace KR_NS

// Small helpers for board tests: a board with its own history, point names,
// positions set up from text diagrams, and random legal games.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/CBoard.h"
#include "board/CRandom.h"
#include "OwnedBoard.h"

namespace KR_NS {
namespace testing {

// A board attached to a history of its own (both too large for the stack).
struct TestBoard : OwnedBoard {
  static std::unique_ptr<TestBoard> Make() { return std::make_unique<TestBoard>(); }
};

// "C3" -> point index; "pass" -> 0.
inline int At(const std::string& text) {
  if (text == "pass") return PASS;
  int col = text[0] - 'A' + 1;
  if (text[0] > 'I') --col;
  return Point(col, std::atoi(text.c_str() + 1));
}

// Puts the stones of a diagram on the board, its last line on row 1 and its
// first character in column A ('#' black, 'O' white, anything else empty),
// alternating colours with passes where needed, then leaves toMove to move.
// Moves are played with repetition allowed; every stone must have a liberty.
inline void Place(CBoard& board, const std::vector<std::string>& rows, int toMove = 0) {
  const int height = static_cast<int>(rows.size());
  for (int i = 0; i < height; ++i)
    for (size_t col = 0; col < rows[i].size(); ++col) {
      const char ch = rows[i][col];
      if (ch != '#' && ch != 'O') continue;
      const int side = ch == '#' ? 0 : 1;
      if (board.ToMove != side) board.Play(PASS, 0);
      const int p = Point(static_cast<int>(col) + 1, height - i);
      ASSERT_EQ(board.Play(p, AllowRepetition), p) << "cannot place " << PointText(p);
    }
  if (board.ToMove != toMove) board.Play(PASS, 0);
}

// Random legal play: uniform over the empty points that are not the mover's
// own eyes, passing now and then and when nothing is legal.
struct RandomMover {
  CRandom random;
  int passPercent = 2;

  explicit RandomMover(uint32_t seed) : random(seed) {}

  // Empty points in a random order.
  int Candidates(const CBoard& board, int* out) {
    int n = 0;
    for (int p = 0; p < P; ++p)
      if (board.tBoard[p] == EMPTY && !(board.ShapeProperties(p) & kairo::EyeShape)) out[n++] = p;
    for (int i = n - 1; i > 0; --i) std::swap(out[i], out[random.Below(i + 1)]);
    return n;
  }
};

// The fields a refused move must leave exactly as they were: stones, hash,
// side to move, counts, shape codes, weights, and the strings' liberties.
// A full take-back rebuilds the mover's strings around the point, so their
// ids are compared only when sameStringIds is set.
inline void ExpectSamePosition(const CBoard& want, const CBoard& got, bool sameStringIds = true) {
  EXPECT_EQ(std::memcmp(want.tBoard, got.tBoard, sizeof want.tBoard), 0);
  EXPECT_EQ(want.StoneHash, got.StoneHash);
  EXPECT_EQ(want.ToMove, got.ToMove);
  EXPECT_EQ(want.Empties, got.Empties);
  EXPECT_EQ(want.MoveCount, got.MoveCount);
  EXPECT_EQ(std::memcmp(want.Weights, got.Weights, sizeof want.Weights), 0);
  EXPECT_EQ(std::memcmp(want.tShapeCode, got.tShapeCode, sizeof want.tShapeCode), 0);
  for (int p = 0; p < P; ++p)
    if (want.tBoard[p] == BLACK || want.tBoard[p] == WHITE) {
      if (sameStringIds) {
        EXPECT_EQ(want.tString[p], got.tString[p]) << PointText(p);
      }
      EXPECT_EQ(want.tLibs[want.tString[p]], got.tLibs[got.tString[p]]) << PointText(p);
    }
}

}  // namespace testing
}  // namespace KR_NS

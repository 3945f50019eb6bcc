// Positions drawn as text for the tactics tests, Go-problem style: rows from
// the top down, the last row on the bottom line and the first column on
// column A; '#' black, 'O' white, '.' empty, spaces ignored.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "BoardFixture.h"

namespace KR_NS {
namespace diagram {

using testing::At;

// A board with a history of its own.
struct Position : testing::TestBoard {

  // Places the stones of a drawing, Black's first and then White's with the
  // other side passing in between, so that no stone is captured on the way;
  // then leaves toMove (0 black, 1 white) to move.
  void Draw(std::initializer_list<const char*> rows, int toMove) {
    const int height = static_cast<int>(rows.size());
    for (int colour = BLACK; colour <= WHITE; ++colour) {
      int r = height;
      for (const char* line : rows) {
        int col = 1;
        for (const char* c = line; *c; ++c) {
          if (*c == ' ') continue;
          if ((*c == '#' && colour == BLACK) || (*c == 'O' && colour == WHITE)) {
            if (board.ToMove != colour - 1) board.Play(PASS, AllowRepetition);
            const int p = Point(col, r);
            EXPECT_EQ(board.Play(p, AllowRepetition), p) << "stone at " << PointText(p);
          }
          ++col;
        }
        --r;
      }
    }
    if (board.ToMove != toMove) board.Play(PASS, AllowRepetition);
  }

  // Plays a point ("D4") for the side to move and expects it to be played.
  void Play(const char* move) {
    const int p = At(move);
    ASSERT_EQ(board.Play(p, 0), p) << move;
  }

  int Colour(const char* point) const { return board.tBoard[At(point)]; }
  int Libs(const char* point) const { return board.tLibs[board.tString[At(point)]]; }
};

inline std::unique_ptr<Position> Draw(std::initializer_list<const char*> rows, int toMove) {
  auto position = std::make_unique<Position>();
  position->Draw(rows, toMove);
  return position;
}

}  // namespace diagram
}  // namespace KR_NS

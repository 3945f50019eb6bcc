// Positions for the feature tests: stones drawn as text in the lower-left
// corner of the board (rows top first; '#' black, 'O' white, '.' empty,
// spaces ignored), placed by playing them, then a few moves that set the last
// moves the features measure from.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "board/CBoard.h"
#include "features/CFeatureContext.h"
#include "features/CFeatureSet.h"
#include "DiagramBoard.h"

namespace KR_NS {
namespace features {

struct Position {
  History history;
  CBoard board;
  std::unique_ptr<CFeatureContext> context;

  // The context for the board as it is now.
  const CFeatureContext& Rate() {
    context.reset(new CFeatureContext(board));
    return *context;
  }
  // Level of the standard feature of that name for a move at point ("C3",
  // or "pass") in the context last made by Rate.
  int Value(const std::string& feature, const char* point) const {
    const int move = std::string(point) == "pass" ? PASS : PointOfText(point);
    EXPECT_GE(move, 0) << point;
    for (const CPatternFeature* f : StandardFeatureSet().Features)
      if (f->Name == feature) return f->GetValue(*context, move);
    ADD_FAILURE() << "no feature " << feature;
    return -1;
  }
};

// Plays the stones of the drawing (Black's, then White's, the other side
// passing in between, so no stone is captured on the way), then passes
// until three passes end the sequence and firstToMove (0 black, 1 white) is
// to move, so that the moves given start with no earlier moves: then plays
// moves ("D4" or "pass") in turn.
inline std::unique_ptr<Position> Place(const std::vector<std::string>& rows, int firstToMove,
                                       std::initializer_list<const char*> moves = {}) {
  std::unique_ptr<Position> position(new Position());
  CBoard& b = position->board;
  b.AttachHistory(&position->history);
  for (int colour = BLACK; colour <= WHITE; ++colour) {
    int r = static_cast<int>(rows.size());
    for (const std::string& line : rows) {
      int col = 1;
      for (char c : line) {
        const int value = DiagramColour(c);
        if (value < 0) continue;
        if (value == colour) {
          if (b.ToMove != colour - 1) b.Play(PASS, 0);
          const int p = Point(col, r);
          EXPECT_EQ(b.Play(p, 0), p) << "stone at " << PointText(p);
        }
        ++col;
      }
      --r;
    }
  }
  while (b.Passes < 3 || b.ToMove != firstToMove) b.Play(PASS, 0);
  for (const char* move : moves) {
    const int p = std::string(move) == "pass" ? PASS : PointOfText(move);
    EXPECT_GE(p, 0) << move;
    EXPECT_NE(b.Play(p, 0), 0) << "move " << move;
  }
  position->Rate();
  return position;
}

inline std::unique_ptr<Position> Place(std::initializer_list<const char*> rows, int firstToMove,
                                       std::initializer_list<const char*> moves = {}) {
  return Place(std::vector<std::string>(rows.begin(), rows.end()), firstToMove, moves);
}

}  // namespace features
}  // namespace KR_NS

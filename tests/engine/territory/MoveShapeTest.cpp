// The shape classes of the last move: each flag on a small position of its
// own and absent on a near miss, on all eight symmetric copies of the
// position (so every edge of the board is met, with this build's stride).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/CTransform.h"
#include "territory/MoveShape.h"
#include "TestScale.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;

struct ShapeCase {
  const char* name;
  // Stones in the bottom-left corner ('#' black, 'O' white), columns A..G,
  // rows from 7 down; rows left out at the bottom are empty.
  std::vector<std::string> rows;
  int toMove;                       // side that plays the first of moves
  std::vector<std::string> moves;   // played alternately; the last is classified
  int flag;
  bool expected;
};

// clang-format off
const ShapeCase Cases[] = {
  // 0x1: the opponent string next to the move is left with one liberty.
  {"atari", {".......", "....#..", "...#O.."}, 0, {"F5"}, 0x1, true},
  {"two liberties left", {".......", "....#..", "....O.."}, 0, {"F5"}, 0x1, false},
  {"atari is no capture", {".......", "....#..", "...#O.."}, 0, {"F5"}, 0x10000, false},
  // 0x10000, from a lone stone and from a stone that joins a string.
  {"lone stone captures", {".......", "....#..", "...#O#."}, 0, {"E4"}, 0x10000, true},
  {"string captures", {".......", "....#..", "...#O#.", ".......", "....#.."}, 0, {"E4"}, 0x10000, true},
  // 0x8: opponent stone ahead, own stone on one diagonal beside it, open round the move.
  {"0x8", {".......", "...#O.."}, 0, {"E5"}, 0x8, true},
  {"0x8 stone behind", {".......", "...#O..", ".......", "....O.."}, 0, {"E5"}, 0x8, false},
  // 0x20 between two opponent stones whose shared diagonal is own; 0x2 when it is empty.
  {"0x20", {".......", "...#O..", "...O.#.", "....O.."}, 0, {"E5"}, 0x20, true},
  {"0x20 takes the place of 0x2", {".......", "...#O..", "...O.#.", "....O.."}, 0, {"E5"}, 0x2, false},
  {"0x2", {".......", "....O..", "...O.#.", "....O.."}, 0, {"E5"}, 0x2, true},
  {"0x2 is not 0x20", {".......", "....O..", "...O.#.", "....O.."}, 0, {"E5"}, 0x20, false},
  {"0x2 not with atari", {".......", "....O..", "..#O...", "...#..."}, 0, {"E5"}, 0x2, false},
  // 0x40: a lone stone diagonal to one own stone, nothing own two steps towards it.
  {"0x40", {".......", ".......", ".......", "...#..."}, 0, {"E5"}, 0x40, true},
  {"0x40 own stone two left", {".......", ".......", "..#....", "...#..."}, 0, {"E5"}, 0x40, false},
  {"0x40 own stone two rows down", {".......", ".......", ".......", "...#...", "....#.."}, 0, {"E5"}, 0x40, false},
  // 0x80: a lone stone touching one opponent stone, with an own diagonal not beside it.
  {"0x80", {".......", "....O..", ".......", "...#..."}, 0, {"E5"}, 0x80, true},
  {"0x80 own diagonal beside", {".......", "...#O.."}, 0, {"E5"}, 0x80, false},
  // 0x100: two stones, six liberties, no own diagonal.
  {"0x100", {".......", ".......", ".......", "....#.."}, 0, {"E5"}, 0x100, true},
  {"0x100 five liberties", {".......", "....O..", ".......", "....#.."}, 0, {"E5"}, 0x100, false},
  // 0x400: between two opponent stones one step ahead.
  {"0x400", {".......", "...O.O."}, 0, {"E5"}, 0x400, true},
  {"0x400 stone two ahead", {"...O...", "...O.O."}, 0, {"E5"}, 0x400, false},
  // 0x1000 next to the opponent's last move, an opponent stone behind it.
  {"0x1000 after the last move", {"....O.."}, 1, {"E6", "E5"}, 0x1000, true},
  {"0x1000 nothing behind", {"......."}, 1, {"E6", "E5"}, 0x1000, false},
  {"0x1000 not the last move", {"....O..", "....O.."}, 1, {"G1", "E5"}, 0x1000, false},
  // 0x4000 steps from an own stone to the second or first line; 0x1000 when
  // it blocks an opponent stone beside it.
  {"0x4000 second line", {".......", ".......", ".......", ".......", "....#..", ".......", "......."}, 0, {"E2"}, 0x4000, true},
  {"0x4000 first line", {".......", ".......", ".......", ".......", ".......", "....#..", "......."}, 0, {"E1"}, 0x4000, true},
  {"0x4000 not from the fourth line", {".......", ".......", ".......", "....#..", ".......", ".......", "......."}, 0, {"E3"}, 0x4000, false},
  {"0x1000 blocks on the second line", {".......", ".......", ".......", ".......", "....#..", ".....O.", "......."}, 0, {"E2"}, 0x1000, true},
  {"blocking is not 0x4000", {".......", ".......", ".......", ".......", "....#..", ".....O.", "......."}, 0, {"E2"}, 0x4000, false},
  // 0x20000 joins own stones against an opponent stone.
  {"0x20000 in the corner of two", {".......", "...O#..", "...#..."}, 0, {"E5"}, 0x20000, true},
  {"0x20000 between two", {".......", "....#..", "...O...", "....#.."}, 0, {"E5"}, 0x20000, true},
  {"0x20000 no opponent", {".......", "....#..", "...#..."}, 0, {"E5"}, 0x20000, false},
  // 0x40000: lone contact with one opponent stone, open all round.
  {"0x40000", {".......", "....O.."}, 0, {"E5"}, 0x40000, true},
  {"0x40000 own stone beyond", {"....#..", "....O.."}, 0, {"E5"}, 0x40000, false},
  // 0x4: on the second line beside an own stone, an opponent stone diagonally behind.
  {"0x4", {".......", ".......", ".......", ".......", "...O...", ".....#.", "......."}, 0, {"E2"}, 0x4, true},
  {"0x4 the other side", {".......", ".......", ".......", ".......", "....O..", "..#....", "......."}, 0, {"D2"}, 0x4, true},
  {"0x4 no opponent stone", {".......", ".......", ".......", ".......", ".......", ".....#.", "......."}, 0, {"E2"}, 0x4, false},
  {"0x4 own stone on the edge", {".......", ".......", ".......", ".......", "..O....", "#......", "......."}, 0, {"B2"}, 0x4, false},
  // 0x200 extends from an own stone past an opponent diagonal; 0x4000 when
  // that heads for the edge from the third line, off the side edges.
  {"0x200", {".......", "...O#.."}, 0, {"E5"}, 0x200, true},
  {"0x200 is not 0x4000", {".......", "...O#.."}, 0, {"E5"}, 0x4000, false},
  {"0x4000 on the third line", {".......", ".......", ".......", "...O#..", ".......", ".......", "......."}, 0, {"E3"}, 0x4000, true},
  {"third line is not 0x200", {".......", ".......", ".......", "...O#..", ".......", ".......", "......."}, 0, {"E3"}, 0x200, false},
  {"beside the side edge 0x200", {".......", ".......", ".......", "O#.....", ".......", ".......", "......."}, 0, {"B3"}, 0x200, true},
  {"beside the side edge not 0x4000", {".......", ".......", ".......", "O#.....", ".......", ".......", "......."}, 0, {"B3"}, 0x4000, false},
  // 0x8000 pushes from an own stone between opponent stones.
  {"0x8000 between two", {".......", ".......", "...O.O.", "....#.."}, 0, {"E5"}, 0x8000, true},
  {"0x8000 blocked ahead", {".......", "...O...", "...O.O.", "....#.."}, 0, {"E5"}, 0x8000, false},
  {"0x8000 beside and ahead", {".......", ".....O.", "...O...", "....#.."}, 0, {"E5"}, 0x8000, true},
  {"0x8000 beside only", {".......", ".......", "...O...", "....#.."}, 0, {"E5"}, 0x8000, false},
};
// clang-format on

// The case's position seen through symmetry t, after its moves.
std::unique_ptr<TestBoard> SetUpCase(const ShapeCase& c, const CTransform& t) {
  std::vector<std::string> rows = c.rows;
  rows.resize(7, ".......");
  auto drawn = TestBoard::Make();
  Place(drawn->board, rows, 0);
  auto position = TestBoard::Make();
  CBoard& b = position->board;
  for (int colour = BLACK; colour <= WHITE; ++colour)
    for (int p = 0; p < P; ++p) {
      if (drawn->board.tBoard[p] != colour) continue;
      if (b.ToMove != colour - 1) b.Play(PASS, 0);
      const int q = t.Apply(p);
      EXPECT_EQ(b.Play(q, AllowRepetition), q) << PointText(q);
    }
  if (b.ToMove != c.toMove) b.Play(PASS, 0);
  for (const std::string& move : c.moves) {
    const int q = t.Apply(At(move));
    EXPECT_EQ(b.Play(q, 0), q) << move;
  }
  return position;
}

TEST(MoveShape, EachFlagOnItsPositionAndNotOnANearMiss) {
  for (const ShapeCase& c : Cases) {
    for (int i = 0; i < 8; ++i) {
      auto position = SetUpCase(c, *Transforms[i]);
      const int flags = ClassifyLastMove(position->board);
      EXPECT_EQ((flags & c.flag) != 0, c.expected)
          << c.name << ", symmetry " << i << ": flags 0x" << std::hex << flags;
    }
  }
}

TEST(MoveShape, APassGivesNothingAndNoUnusedBitIsSet) {
  // The same moves as above, then a pass by the side to move.
  for (const ShapeCase& c : Cases) {
    auto position = SetUpCase(c, *Transforms[0]);
    EXPECT_EQ(ClassifyLastMove(position->board) & (0x10 | 0x800 | 0x2000 | ~0x7ffff), 0) << c.name;
    ASSERT_EQ(position->board.Play(PASS, 0), 1);
    EXPECT_EQ(ClassifyLastMove(position->board), 0) << c.name;
  }
  auto empty = TestBoard::Make();
  EXPECT_EQ(ClassifyLastMove(empty->board), 0);
}

// The classes are symmetric: a random game played on eight boards at once,
// each through its own symmetry, gets the same flags on all eight after
// every move, near every edge of the board.
TEST(MoveShape, SymmetricCopiesOfRandomGamesAgree) {
  const int games = kairo::testing::Scaled(3, 40);
  std::unique_ptr<TestBoard> copies[8];
  int candidates[P];
  int flagged = 0;
  for (int game = 0; game < games; ++game) {
    for (auto& c : copies) c = TestBoard::Make();
    RandomMover mover(7000 + game);
    for (int turn = 0; turn < 3 * A && copies[0]->board.Passes < 2; ++turn) {
      const int n = mover.Candidates(copies[0]->board, candidates);
      int move = PASS;
      for (int i = 0; i < n && move == PASS; ++i)
        if (copies[0]->board.Play(candidates[i], 0) == candidates[i]) move = candidates[i];
      if (move == PASS) copies[0]->board.Play(PASS, 0);
      for (int t = 1; t < 8; ++t) {
        const int image = move == PASS ? PASS : Transforms[t]->Apply(move);
        ASSERT_EQ(copies[t]->board.Play(image, 0), move == PASS ? 1 : image);
      }
      const int flags = ClassifyLastMove(copies[0]->board);
      flagged += flags != 0;
      for (int t = 1; t < 8; ++t)
        ASSERT_EQ(ClassifyLastMove(copies[t]->board), flags)
            << "game " << game << ", " << PointText(move) << ", symmetry " << t;
    }
  }
  EXPECT_GT(flagged, games * A / 4);
}

}  // namespace

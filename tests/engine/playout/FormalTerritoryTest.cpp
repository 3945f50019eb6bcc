// Unconditional life and the territory it secures, on small positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "playout/CFormalTerritory.h"
#include "CornerDiagram.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;

// Runs the formal-territory analysis on small drawn positions and compares the owner of every
// point and the number of safe stones per side with what is expected. Each case is set up on a
// board whose remainder is empty or filled for White, analysed once, and rendered back as a
// diagram of the same form. The points beyond the diagram and off the board are checked
// separately. AllStones is negative because 0 is a real expected count.
constexpr int AllStones = -1;

// The size of expected decides which area is rendered and where the outside begins, so it has to
// cover the same rows and columns as position.
struct Case {
  const char* name;
  Diagram position;
  Diagram expected;  // '1' Black's, '2' White's, '.' unsettled
  // These count stones only, not the eyes or territory around them.
  int safeBlack, safeWhite;  // or AllStones of the colour
  Outside outside = Outside::Empty;  // unsettled when empty, White's filler otherwise
};

// Rows are written from the top, and the last one is row 1 of the board, so the left and bottom
// edges of a diagram are real board edges. In the first case Black's eyes are A1 and C1: eight
// points become Black's, but only the six stones count as safe.
const Case Cases[] = {
    {"two separate eyes on the edge: stones and eyes",
     {
         "# # # # .",
         ". # . # .",
     },
     {
         "1 1 1 1 .",
         "1 1 1 1 .",
     },
     6, 0},
    {"one two-point eye is a single vital region",
     {
         "# # # .",
         ". . # .",
     },
     {
         ". . . .",
         ". . . .",
     },
     0, 0},
    {"a region with an empty point that touches no block is not vital",
     {
         "# # # # # # #",
         "# . . . # . #",
         "# . . . # # #",
         "# . . . # # #",
         "# # # # # # #",
     },
     {
         ". . . . . . .",
         ". . . . . . .",
         ". . . . . . .",
         ". . . . . . .",
         ". . . . . . .",
     },
     0, 0},
    // Each block has one eye and shares with the other the region of D1 and
    // the white stone E1, which touches only the right-hand block.
    {"vitality asks every point of a region, stones too, to touch the block",
     {
         "# # . # # # # #",
         ". # # . O # . #",
     },
     {
         ". . . . . . . .",
         ". . . . . . . .",
     },
     0, 0},
    {"with a second eye the block lives, and White cannot live in the hole",
     {
         "# # # # # # #",
         "# . . . # . #",
         "# . O . # # #",
         "# . . . # . #",
         "# # # # # # #",
     },
     {
         "1 1 1 1 1 1 1",
         "1 1 1 1 1 1 1",
         "1 1 1 1 1 1 1",
         "1 1 1 1 1 1 1",
         "1 1 1 1 1 1 1",
     },
     24, 0},
    {"White can live in a corner of nine points",
     {
         "# # # # # #",
         ". . . # . #",
         ". . . # # #",
         ". . . # . #",
     },
     {
         "1 1 1 1 1 1",
         ". . . 1 1 1",
         ". . . 1 1 1",
         ". . . 1 1 1",
     },
     13, 0},
    {"but not in a corner of six, where two adjacent points stay empty",
     {
         "# # # # # #",
         "# # # # . #",
         ". . . # # #",
         ". . . # . #",
     },
     {
         "1 1 1 1 1 1",
         "1 1 1 1 1 1",
         "1 1 1 1 1 1",
         "1 1 1 1 1 1",
     },
     16, 0},
    // White's wall joins the filler. After Black's tries, two empty points
    // apart are left in the region of the hole and the corner: two eyes.
    {"two empty points apart may be two eyes, and nothing is filled",
     {
         "O O O O O",
         "O . . . O",
         "O . . . O",
         "O . . . O",
         ". . O O O",
         ". . O . O",
     },
     {
         "2 2 2 2 2",
         "2 . . . 2",
         "2 . . . 2",
         "2 . . . 2",
         ". . 2 2 2",
         ". . 2 2 2",
     },
     0, AllStones, Outside::WhiteFiller},
    {"a dead stone in a vital region is Black's",
     {
         "# # # # # .",
         "O . # . # .",
     },
     {
         "1 1 1 1 1 .",
         "1 1 1 1 1 .",
     },
     7, 0},
    {"two living groups and a neutral point between them",
     {
         "# # # # # # #",
         "# . # . # . #",
         "# # # # # # #",
         "O O O . # . #",
         "O . O O # # #",
         ". O O O # . #",
     },
     {
         "1 1 1 1 1 1 1",
         "1 1 1 1 1 1 1",
         "1 1 1 1 1 1 1",
         "2 2 2 . 1 1 1",
         "2 2 2 2 1 1 1",
         "2 2 2 2 1 1 1",
     },
     25, 9},
};

// Runs the standard order and renders the result over the diagram's area.
Diagram Analyse(const Case& c, CFormalTerritory& ft) {
  // Run fills Territory and SafeStones, so the caller may read either only after this call.
  ft.Run();
  Diagram got;
  int w = DiagramWidth(c.expected), h = DiagramHeight(c.expected);
  // Goes from the top row down, the order in which the diagrams are written, so that the two can
  // be compared directly.
  for (int r = h; r >= 1; --r) {
    std::string line;
    for (int col = 1; col <= w; ++col) {
      if (col > 1) line += ' ';
      // The owner is used as an index into the string: 0 gives the dot, 1 Black's digit and 2
      // White's.
      line += ".12"[ft.Territory[Point(col, r)]];
    }
    got.push_back(line);
  }
  return got;
}

TEST(FormalTerritory, Cases) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    auto t = SetUpPosition(c.position, c.outside);
    const CBoard* board = &t->board;
    auto ft = std::make_unique<CFormalTerritory>(t->board);
    EXPECT_EQ(Analyse(c, *ft), c.expected);
    // Indexed by colour, with entry 0 unused, whereas SafeStones is indexed by side from 0.
    int stones[3] = {0, 0, 0};
    for (int p = 0; p < P; ++p) {
      int colour = board->tBoard[p];
      if (colour == BLACK || colour == WHITE) ++stones[colour];
    }
    // AllStones becomes the count found on the board, which includes the filler outside the
    // diagram and so varies with the board size.
    EXPECT_EQ(ft->SafeStones[0], c.safeBlack == AllStones ? stones[BLACK] : c.safeBlack);
    EXPECT_EQ(ft->SafeStones[1], c.safeWhite == AllStones ? stones[WHITE] : c.safeWhite);
    int w = DiagramWidth(c.expected), h = DiagramHeight(c.expected);
    // White's filler is expected to be alive, so every point outside the diagram must then belong
    // to White.
    int outsideOwner = c.outside == Outside::Empty ? 0 : WHITE;
    for (int p = 0; p < P; ++p) {
      // The arrays also have entries for points off the board, and the analysis must leave those
      // at 0.
      if (!OnBoard(p)) {
        EXPECT_EQ(ft->Territory[p], 0) << p;
      } else if (ColOf(p) > w || row(p) >= h) {
        // ColOf counts from 1 and row from 0, hence the different comparisons: for a diagram of 5
        // by 2, column 6 and row index 2 are the first ones outside.
        EXPECT_EQ(ft->Territory[p], outsideOwner) << PointText(p);
      }
    }
  }
}

TEST(FormalTerritory, EmptyBoardSettlesNothing) {
  auto t = TestBoard::Make();
  auto ft = std::make_unique<CFormalTerritory>(t->board);
  // With no stones there is no block to make safe, so the single region of the whole board must go
  // to nobody.
  ft->Run();
  for (int p = 0; p < P; ++p) EXPECT_EQ(ft->Territory[p], 0);
  EXPECT_EQ(ft->SafeStones[0], 0);
  EXPECT_EQ(ft->SafeStones[1], 0);
}

}  // namespace

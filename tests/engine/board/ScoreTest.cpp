// Scoring of finished positions under both rules.
#include <gtest/gtest.h>

#include <memory>

#include "CornerDiagram.h"
#include "board/Score.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;

struct Position {
  std::unique_ptr<TestBoard> t;
  CBoard& board;
  explicit Position(const Diagram& d, Outside outside = Outside::Empty)
      : t(SetUpPosition(d, outside)), board(t->board) {}
  // The area score, or the territory score when japanese.
  int ScoreWith(int komi, bool japanese = false) {
    board.Komi = komi;
    board.Japanese = japanese;
    return japanese ? TerritoryScore(board) : AreaScore(board);
  }
};

// Half points of a filler around a diagram: White owns every point of it.
int FillerValue(const Diagram& d) { return -2 * (A - DiagramWidth(d) * DiagramHeight(d)); }

TEST(Score, EmptyBoardIsKomiUnderBothRules) {
  Position pos({});
  pos.board.Komi = 13;
  EXPECT_EQ(AreaScore(pos.board), -13);
  EXPECT_EQ(TerritoryScore(pos.board), -13);
  pos.board.Japanese = true;
  EXPECT_EQ(Score(pos.board), -13);
  EXPECT_EQ(PlayoutResult(pos.board), -1);
}

// Black stones everywhere but on isolated single-point eyes: every point is Black's.
TEST(Score, BoardOfOneColourAndItsEyesScoresTheWholeBoard) {
  auto t = TestBoard::Make();
  CBoard& board = t->board;
  for (int p = P - 1; p >= 0; --p) {
    if (!OnBoard(p)) continue;
    bool eye = ColOf(p) % 3 == 2 && row(p) % 3 == 1;
    if (eye) continue;
    ASSERT_TRUE(board.Play(p, 0));
    ASSERT_TRUE(board.Play(PASS, 0));
  }
  board.Komi = 15;
  EXPECT_EQ(AreaScore(board), 2 * N * N - 15);
  EXPECT_EQ(TerritoryScore(board), 2 * N * N - 15);
  board.Japanese = true;
  EXPECT_EQ(Score(board), 2 * N * N - 15);
  EXPECT_EQ(PlayoutResult(board), 1);
}

// Black's inner group (eye at A1) and White's group (eye at E1) share the
// liberty C1; Black's outer group has two eyes of its own.
const Diagram Seki = {
    "# # # # # # # # #",
    "# # # # # . # # #",
    "O O O # # # # . #",
    "# # O O O O # # #",
    ". # . O . O # # #",
};

TEST(Score, SekiEyesCountUnderAreaScoringOnly) {
  Position pos(Seki, Outside::WhiteFiller);
  // Diagram: 31 black and 9 white stones; eyes A1, H3 and F4 for Black, E1 for White.
  const int area = 2 * (31 - 9) + 2 * 3 - 2 + FillerValue(Seki);
  EXPECT_EQ(pos.ScoreWith(0), area);
  // The flood from C1 enters both seki groups and takes back A1 (+2) and
  // E1 (-2), so the total stays; the stamps show which points it reached.
  EXPECT_EQ(pos.ScoreWith(0, true), area);
  CBoard& b = pos.board;
  for (int p : {Point(3, 1), Point(1, 1), Point(5, 1), Point(2, 1), Point(4, 1), Point(1, 3)})
    EXPECT_TRUE(b.IsMarked(p)) << PointText(p);
  for (int p : {Point(8, 3), Point(6, 4), Point(1, 4), Point(9, 5)})
    EXPECT_FALSE(b.IsMarked(p)) << PointText(p);
}

// White's group (eyes A1 and B2) and Black's group (five eyes) meet at the
// neutral point D3.
const Diagram Dame = {
    "# # # # # # #",
    "# . # . # . #",
    "# # # # # # #",
    "O O O . # . #",
    "O . O O # # #",
    ". O O O # . #",
};

TEST(Score, NeutralPointCancelsTheEyesOfEveryGroupItReaches) {
  Position pos(Dame, Outside::WhiteFiller);
  // Diagram: 25 black and 9 white stones.
  const int area = 2 * (25 + 5) - 2 * (9 + 2) + FillerValue(Dame);
  EXPECT_EQ(pos.ScoreWith(0), area);
  EXPECT_EQ(pos.ScoreWith(0, true), area - 2 * 5 + 2 * 2);
}

TEST(Score, HandicapStonesGiveWhiteOnePointEach) {
  for (const Diagram& d : {Diagram{}, Seki}) {
    Position pos(d, Outside::WhiteFiller);
    int area = pos.ScoreWith(13), territory = pos.ScoreWith(13, true);
    pos.board.Handicap = 2;
    EXPECT_EQ(pos.ScoreWith(13), area - 4);
    EXPECT_EQ(pos.ScoreWith(13, true), territory - 4);
  }
}

TEST(Score, PlayoutResultIsTheSignOfTheScoreUnderTheBoardsRule) {
  Position pos(Dame, Outside::WhiteFiller);
  CBoard& b = pos.board;
  for (bool japanese : {false, true}) {
    b.Japanese = japanese;
    b.Komi = 0;
    int s = Score(b);
    EXPECT_EQ(s, japanese ? TerritoryScore(b) : AreaScore(b));
    // With komi s + k the score is -k.
    for (int k : {-3, -1, 0, 1, 2}) {
      b.Komi = s + k;
      EXPECT_EQ(PlayoutResult(b), (k < 0) - (k > 0)) << japanese << " " << k;
    }
  }
}

}  // namespace

// The territory player on drawn positions: statuses and scores of settled
// positions under both rules, seki, the majority owner and the area rule, the
// refinement's sweep and atari check, and the territory-greedy move.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "territory/CTerritoryPlayer.h"
#include "CornerDiagram.h"
#include "board/Score.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;

// Status per point of a diagram in the bottom-left corner, top row first:
// '0'..'5' a status, '-' MustPlay, ' ' ignored.
using StatusDiagram = std::vector<std::string>;

int StatusChar(char ch) { return ch == '-' ? MustPlay : ch - '0'; }

// Calls f(point, status) for every point of the status diagram.
template <typename F>
void ForEachDiagramPoint(const StatusDiagram& d, F f) {
  const int h = static_cast<int>(d.size());
  for (int i = 0; i < h; ++i) {
    const std::string row = WithoutSpaces(d[i]);
    for (size_t c = 0; c < row.size(); ++c) f(Point(static_cast<int>(c) + 1, h - i), StatusChar(row[c]));
  }
}

void ExpectStatuses(const int* status, const StatusDiagram& d) {
  ForEachDiagramPoint(d, [&](int p, int want) { EXPECT_EQ(status[p], want) << PointText(p); });
}

bool InDiagram(const Diagram& d, int p) {
  return ColOf(p) <= DiagramWidth(d) && row(p) < DiagramHeight(d);
}

struct Player {
  std::unique_ptr<CTerritoryPlayer> t = std::make_unique<CTerritoryPlayer>();
  CTerritoryPlayer* operator->() { return t.get(); }
  int status[P];
  int Final(const CBoard& b) {
    t->Seed(0);
    return t->ComputeFinalStatus(b, status);
  }
};

// Black's corner with the eyes A4 and C4 and a dead white stone on B2,
// White's wall with a dead black stone on F3, and the white filler around.
const Diagram Settled = {
    "# # # # O O O",
    ". # . # O . O",
    "# # # # O # O",
    ". O . # O . O",
    ". . . # O . O",
};
const StatusDiagram SettledStatus = {
    "0 0 0 0 2 2 2",
    "1 0 1 0 2 3 2",
    "0 0 0 0 2 3 2",
    "1 1 1 0 2 3 2",
    "1 1 1 0 2 3 2",
};

TEST(TerritoryPlayer, SettledPositionUnderBothRules) {
  auto t = SetUpPosition(Settled, Outside::WhiteFiller);
  CBoard& b = t->board;
  b.Komi = 13;
  // Black: 12 stones, 7 empty points and the dead stone B2; White the rest.
  const int blackArea = 20, blackEmpties = 7;
  for (bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "territory" : "area");
    b.Japanese = japanese;
    Player player;
    const int score = player.Final(b);
    ExpectStatuses(player.status, SettledStatus);
    for (int p = 0; p < P; ++p) {
      if (!OnBoard(p)) {
        EXPECT_EQ(player.status[p], Neutral) << p;
      } else if (!InDiagram(Settled, p)) {
        EXPECT_EQ(player.status[p], b.tBoard[p] == WHITE ? WhiteAlive : WhiteArea) << PointText(p);
      }
    }
    if (japanese) {
      // Territory, and each dead stone once more as a prisoner: F3 costs
      // Black 4 half points, B2 costs White 4.
      const int whiteEmpties = b.Empties - blackEmpties;
      EXPECT_EQ(score, -13 + 2 * blackEmpties + 4 - 4 - 2 * whiteEmpties);
    } else {
      EXPECT_EQ(score, 2 * blackArea - 2 * (A - blackArea) - 13);
      b.Handicap = 2;
      EXPECT_EQ(player.Final(b), score - 4);
      b.Handicap = 0;
    }
  }
}

TEST(TerritoryPlayer, SamePositionSameAnswerAndCountsAddUp) {
  auto t = SetUpPosition(Settled, Outside::WhiteFiller);
  CBoard& b = t->board;
  b.Japanese = true;
  Player first, second;
  EXPECT_EQ(first->ExpectedOwner(Point(1, 1)), 0.5);
  EXPECT_EQ(first->ExpectedScore(b), 0.0);
  const int score = first.Final(b);
  second.Final(b);  // a warm-up run with another generator state must not matter
  EXPECT_EQ(second.Final(b), score);
  EXPECT_EQ(std::memcmp(first.status, second.status, sizeof first.status), 0);

  CTerritoryPlayer& tp = *first.t;
  int firstMoves = 0;
  for (int p = 0; p < P; ++p) {
    firstMoves += tp.FirstMoveCount[p];
    const int sum = tp.NeutralCount[p] + tp.BlackCount[p] + tp.WhiteCount[p];
    EXPECT_EQ(sum, OnBoard(p) ? tp.PlayoutsDone : 0) << p;
  }
  EXPECT_EQ(tp.PlayoutsDone, 100);
  EXPECT_EQ(firstMoves, 100);
  EXPECT_GE(tp.ExpectedOwner(Point(2, 2)), 0.9);  // Black's territory
  EXPECT_EQ(tp.ExpectedOwner(0), 0.0);
  for (int p : {-1, P, 1 << 30}) EXPECT_EQ(tp.ExpectedOwner(p), 0.0) << p;
  EXPECT_DOUBLE_EQ(tp.ExpectedScore(b), double(tp.ScoreSum) / tp.PlayoutsDone);
}

// Black's inner group (eye A1) and White's inner group (eye E1) share the
// liberty C1; Black's outer group has the eyes F4 and H3.
const Diagram Seki = {
    "# # # # # # # # #",
    "# # # # # . # # #",
    "O O O # # # # . #",
    "# # O O O O # # #",
    ". # . O . O # # #",
};

TEST(TerritoryPlayer, SekiEyesAreNeutralUnderTerritoryScoringOnly) {
  auto t = SetUpPosition(Seki, Outside::WhiteFiller);
  CBoard& b = t->board;
  for (bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "territory" : "area");
    b.Japanese = japanese;
    Player player;
    player.Final(b);
    const char eyeA1 = japanese ? '4' : '1', eyeE1 = japanese ? '4' : '3';
    ExpectStatuses(player.status, {
        "0 0 0 0 0 0 0 0 0",
        "0 0 0 0 0 1 0 0 0",
        "2 2 2 0 0 0 0 1 0",
        "0 0 2 2 2 2 0 0 0",
        std::string(1, eyeA1) + " 0 4 2 " + eyeE1 + " 2 0 0 0",
    });
  }
}

TEST(TerritoryPlayer, MajorityOwnerPrefersWhiteThenAColourOverNobody) {
  Player player;
  CTerritoryPlayer& tp = *player.t;
  struct Case { int neutral, black, white, owner; };
  const Case cases[] = {
      {0, 0, 0, WHITE}, {0, 5, 5, WHITE}, {3, 3, 3, WHITE}, {5, 5, 0, BLACK},
      {4, 3, 3, EMPTY}, {1, 2, 0, BLACK}, {0, 0, 1, WHITE}, {6, 5, 0, EMPTY},
  };
  const int p = Point(2, 2);
  for (const Case& c : cases) {
    tp.NeutralCount[p] = c.neutral;
    tp.BlackCount[p] = c.black;
    tp.WhiteCount[p] = c.white;
    tp.ComputeMajorityOwner();
    EXPECT_EQ(tp.MajorityOwner[p], c.owner) << c.neutral << " " << c.black << " " << c.white;
    EXPECT_EQ(tp.MajorityOwner[0], OFFBOARD);
    EXPECT_EQ(tp.MajorityOwner[Point(0, 3)], OFFBOARD);
  }
}

// An empty point that playouts give Black but that touches a white stone
// that stays is undecided; one enclosed by Black and the edge is Black's.
TEST(TerritoryPlayer, AreaOfDisagreeingBoundaryIsUndecided) {
  auto t = SetUpPosition({"O O O", "# . O", ". # O"}, Outside::WhiteFiller);
  CBoard& b = t->board;
  Player player;
  CTerritoryPlayer& tp = *player.t;
  for (int p = 0; p < P; ++p) tp.MajorityOwner[p] = b.tBoard[p] == EMPTY ? WHITE : b.tBoard[p];
  tp.MajorityOwner[Point(1, 1)] = BLACK;
  tp.MajorityOwner[Point(2, 2)] = BLACK;
  tp.ComputeStatus(b, false);
  ExpectStatuses(tp.Status, {"2 2 2", "0 5 2", "1 0 2"});
  EXPECT_EQ(tp.Status[0], Neutral);
}

// The refinement on statuses set by hand (the rest of the board neutral),
// Black to move: which points it adds to those still to be played.
struct RefineCase {
  const char* name;
  Diagram board;
  StatusDiagram before, after;
};

const RefineCase RefineCases[] = {
    // A1 is the only liberty of the black stone A2 that stays, and no
    // attacker can be captured: A1 must be played.
    {"own liberty of a string in atari",
     {"O . .", "# O .", ". O ."},
     {"2 4 4", "0 2 4", "4 2 4"},
     {"2 4 4", "0 2 4", "- 2 4"}},
    // The black stone A1 that stays is in atari from the dead white B1,
    // whose only liberty B2 becomes undecided; the sweep captures there.
    {"capture of a dead attacker",
     {". . .", "# O #"},
     {"1 1 4", "0 1 0"},
     {"1 5 4", "0 1 0"}},
    // Black on the undecided B1 would be in atari at A1, so A1 is played
    // out too; White fills both.
    {"liberty of a self-atari in the sweep",
     {"O O .", ". . O"},
     {"2 2 4", "3 5 2"},
     {"2 2 4", "5 5 2"}},
};

TEST(TerritoryPlayer, RefinementMarksThePointsThatMustBePlayed) {
  for (const RefineCase& c : RefineCases) {
    SCOPED_TRACE(c.name);
    auto t = SetUpPosition(c.board);
    CBoard& b = t->board;
    const CBoard before = b;
    Player player;
    CTerritoryPlayer& tp = *player.t;
    for (int p = 0; p < P; ++p) tp.Status[p] = Neutral;
    ForEachDiagramPoint(c.before, [&](int p, int s) { tp.Status[p] = s; });
    tp.Refine(b);
    ExpectStatuses(tp.Status, c.after);
    for (int p = 0; p < P; ++p)
      if (!OnBoard(p) || ColOf(p) > 3 || row(p) > 2) {
        EXPECT_EQ(tp.Status[p], Neutral) << p;
      }
    EXPECT_EQ(std::memcmp(before.tBoard, b.tBoard, sizeof b.tBoard), 0);
  }
}

TEST(TerritoryPlayer, GreedyMovePassesOnASettledPosition) {
  for (int toMove : {0, 1}) {
    SCOPED_TRACE(toMove);
    auto t = SetUpPosition(Settled, Outside::WhiteFiller);
    CBoard& b = t->board;
    if (toMove) b.Play(PASS, 0);
    b.Japanese = true;
    b.Komi = 13;
    const int passes = b.Passes;
    Player player;
    EXPECT_EQ(player->GenerateMove(b), PASS);
    EXPECT_EQ(b.Passes, passes + 1);
    EXPECT_EQ(b.ToMove, 1 - toMove);
  }
}

// A board that Black owns entirely scores the whole area in every playout:
// on 19x19 the sum of a run passes 46,340 half points and its square no
// longer fits in 32 bits. Every selection value, from the first selection
// (no playout yet) to the last, stays a number.
TEST(TerritoryPlayer, SelectionValuesStayFiniteFromTheFirstPlayoutOn) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  for (int p = P - 1; p >= 0; --p) {
    if (!OnBoard(p) || (ColOf(p) % 3 == 2 && row(p) % 3 == 1)) continue;
    ASSERT_TRUE(b.Play(p, 0));
    ASSERT_TRUE(b.Play(PASS, 0));
  }
  Player player;
  CTerritoryPlayer& tp = *player.t;
  const int move = tp.GenerateMove(b);
  EXPECT_EQ(tp.ScoreSum, 100 * 2 * A);
  for (int i = 0; i < tp.CandidateCount; ++i)
    EXPECT_TRUE(std::isfinite(tp.FirstMoveValue[tp.Candidates[i]])) << tp.Candidates[i];
  EXPECT_EQ(move, PASS);
}

}  // namespace

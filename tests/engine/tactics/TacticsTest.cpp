// Group codes and dead shapes, vital points, the self-atari exception and the
// two- and three-liberty readers, on small positions in the lower left corner.
#include <gtest/gtest.h>

#include "Diagram.h"
#include "tactics/Tactics.h"

namespace {

using namespace KR_NS;
using diagram::At;

TEST(DeadShapes, TableLookupFindsListedCodesOnly) {
  for (int code : {0, 1, 2, 17, 34, 72, -131, -548, -19, 1571, 1612}) EXPECT_TRUE(IsDeadShape(code)) << code;
  for (int code : {16, 19, 21, -18, -549, 1613, 1000000, -1000000}) EXPECT_FALSE(IsDeadShape(code)) << code;
}

TEST(DeadShapes, GroupCodeFollowsTheWalkFromItsFirstPoint) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> rows;
    const char* from;
    int code;
  } cases[] = {
      {"single stone", {". . . . .", ". . . . .", ". . O . .", ". . . . .", ". . . . ."}, "C3", 0},
      {"second stone north", {". . . . .", ". . O . .", ". . O . .", ". . . . .", ". . . . ."}, "C3", 1},
      {"second stone east", {". . . . .", ". . . . .", ". . O O .", ". . . . .", ". . . . ."}, "C3", 2},
      {"straight three from below", {". . O . .", ". . O . .", ". . O . .", ". . . . .", ". . . . ."}, "C3", 17},
      {"straight three from the middle", {". . O . .", ". . O . .", ". . O . .", ". . . . .", ". . . . ."}, "C4", 5},
      {"straight three from the west", {". . . . .", ". . . . .", ". O O O .", ". . . . .", ". . . . ."}, "B3", 34},
      {"empty straight three on the edge", {". . . . .", "# # # . .", ". . . # ."}, "A1", 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto position = diagram::Draw(c.rows, 0);
    int shared = 1;
    EXPECT_EQ(GroupCode(position->board, At(c.from), shared), c.code);
  }
}

TEST(DeadShapes, BentFourInTheCornerIsDead) {
  auto position = diagram::Draw(
      {
          ". . . . .",  // 4
          "# . . . .",  // 3
          ". # # . .",  // 2
          ". . . # .",  // 1
      },
      0);
  // Region A1, B1, C1, A2: the corner shape marks the four-point code.
  int shared = 1;
  const int code = GroupCode(position->board, At("A1"), shared);
  EXPECT_EQ(code, -131);
  EXPECT_TRUE(IsDeadShape(code));
}

TEST(DeadShapes, SharedFlagSurvivesOnlyAMutualAtariOnOneLiberty) {
  // White A1 and the black pair A2-B2 are both in atari at B1.
  const std::initializer_list<const char*> mutual = {
      ". . . . .",  // 4
      "O O . . .",  // 3
      "# # O . .",  // 2
      "O . . . .",  // 1
  };
  auto position = diagram::Draw(mutual, 0);
  ASSERT_EQ(position->Libs("A1"), 1);
  ASSERT_EQ(position->Libs("A2"), 1);
  int shared = 1;
  GroupCode(position->board, At("A1"), shared);
  EXPECT_EQ(shared, 1);
  // Black's pair with a liberty more: the flag is cleared.
  auto open = diagram::Draw({". . . . .", "O . . . .", "# # O . .", "O . . . ."}, 0);
  shared = 1;
  GroupCode(open->board, At("A1"), shared);
  EXPECT_EQ(shared, 0);
}

TEST(VitalPoints, OfSmallEmptyRegions) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> rows;
    const char* vital;  // nullptr: none
  } cases[] = {
      {"square four", {". . . . .", "# # # . .", ". . # . .", ". . # . ."}, nullptr},
      {"straight three", {". . . . .", "# # # # .", ". . . # ."}, "B1"},
      {"bent three", {"# # . . .", ". # . . .", ". . # . ."}, "A1"},
      {"pyramid four", {"# # # . .", "# . # . .", ". . . # ."}, "B1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto position = diagram::Draw(c.rows, 0);
    EXPECT_EQ(VitalPoint(position->board, At("A1")), c.vital ? At(c.vital) : 0);
  }
}

TEST(VitalPoints, CaptureLeavingADeadShapeMarksItsVitalPoint) {
  // Black D1 captures the three white stones on the edge: White's move at
  // B1 would now kill the eye space.
  auto position = diagram::Draw(
      {
          ". . . . . .",  // 3
          "# # # # # .",  // 2
          "O O O . # .",  // 1
      },
      0);
  position->Play("D1");
  EXPECT_EQ(position->board.CapturedStones, 3);
  EXPECT_EQ(position->board.NakadePoint, At("B1"));
  // The next move forgets it.
  position->board.Play(PASS, 0);
  EXPECT_EQ(position->board.NakadePoint, 0);
}

TEST(VitalPoints, CaptureOfALiveShapeMarksNothing) {
  // Five stones in a row leave a straight five, which lives.
  auto position = diagram::Draw(
      {
          ". . . . . . . .",  // 3
          "# # # # # # # .",  // 2
          "O O O O O . # .",  // 1
      },
      0);
  position->Play("F1");
  EXPECT_EQ(position->board.CapturedStones, 5);
  EXPECT_EQ(position->board.NakadePoint, 0);
}

// Black has just played p into atari; the exception says whether that
// self-atari is still worth playing.
TEST(SelfAtari, ExceptionCases) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> rows;
    const char* move;
    bool ownHadAtari;
    bool expected;
  } cases[] = {
      // A1 in a three-point eye space: pointless unless it saves a string in atari.
      {"corner of a straight three", {". . . . .", "O O O O .", ". . . O ."}, "A1", false, false},
      {"same, string was in atari", {". . . . .", "O O O O .", ". . . O ."}, "A1", true, true},
      // The liberty B1 has two empty neighbours: White's capture there would not be forced.
      {"pyramid space", {"O O O . .", "O . O . .", ". . . O ."}, "A1", true, false},
      // The liberty B1 touches another black string.
      {"liberty next to own stone", {". . . . .", "O O O O .", ". . # O ."}, "A1", true, false},
      // Two stones that touch three white strings with liberties to spare.
      {"sacrifice against three strings",
       {". O . . .", "O . O . .", "O # . O .", ". O O . ."}, "C2", false, true},
      // The same three neighbours are one white string.
      {"sacrifice against one string",
       {". O . . .", "O . O O .", "O # . O .", ". O O O ."}, "C2", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto position = diagram::Draw(c.rows, 0);
    position->Play(c.move);
    ASSERT_EQ(position->Libs(c.move), 1);
    EXPECT_EQ(SelfAtariException(position->board, At(c.move), c.ownHadAtari), c.expected);
  }
}

TEST(TwoLiberties, AttackPointAndTheOwnersAnswer) {
  // White B1-C1 on the edge: Black D1 leaves A1 with one liberty.
  auto edge = diagram::Draw({". . . . .", ". # # . .", ". O O . ."}, 1);
  edge->Play("J9");  // White passes far away
  EXPECT_EQ(ReadTwoLib(edge->board, At("B1"), 1), At("D1"));

  // White B2 between black pairs: after Black C2, A2 connects to nothing.
  // White extends at C2, far from Black's last move.
  auto pocket = diagram::Draw(
      {
          ". . . . . .",  // 4
          "# # . . . .",  // 3
          ". O . . . .",  // 2
          "# # . . . .",  // 1
      },
      0);
  pocket->board.Play(Point(N, N), 0);
  EXPECT_EQ(ReadTwoLib(pocket->board, At("B2"), 1), At("C2"));
  EXPECT_EQ(ReadTwoLib(pocket->board, At("B2"), 0), -At("C2"));

  // A lone white stone in the open is not in danger.
  auto open = diagram::Draw({". . . . . .", ". . . # . .", ". . # O . .", ". . . . . .", ". . . . . ."}, 0);
  open->board.Play(Point(N, N), 0);
  EXPECT_EQ(ReadTwoLib(open->board, At("D3"), 1), 0);
  EXPECT_EQ(ReadTwoLib(open->board, At("D3"), 0), 0);
}

// White's seven stones around the straight three C1-D1-E1.
const std::initializer_list<const char*> StraightThreeEye = {
    ". . . . . . . .",  // 4
    "# # # # # # # .",  // 3
    "# O O O O O # .",  // 2
    "# O . . . O # .",  // 1
};

TEST(ThreeLiberties, VitalPointOfAnEnclosedStraightThree) {
  auto position = diagram::Draw(StraightThreeEye, 0);
  ASSERT_EQ(position->Libs("B2"), 3);
  EXPECT_EQ(ReadThreeLib(position->board, At("B2"), 1), At("D1"));
  EXPECT_EQ(ReadThreeLib(position->board, At("B2"), 0), At("D1"));
}

TEST(ThreeLiberties, StringThatCanExtendIsNotShort) {
  auto position = diagram::Draw(
      {
          ". . . . . . .",  // 4
          "# # O # # # .",  // 3
          "# O O O O # .",  // 2
          "# O . . O # .",  // 1
      },
      0);
  ASSERT_EQ(position->Libs("B2"), 3);
  EXPECT_EQ(ReadThreeLib(position->board, At("B2"), 1), 0);
  EXPECT_EQ(ReadThreeLib(position->board, At("B2"), 0), 0);
}

TEST(ThreeLiberties, MoveThatLeavesThreeLibertiesMarksTheAnswer) {
  // Black G2 takes White's outside liberty; White must play D1 to live.
  auto position = diagram::Draw(
      {
          ". . . . . . . .",  // 4
          "# # # # # # # .",  // 3
          "# O O O O O . .",  // 2
          "# O . . . O # .",  // 1
      },
      0);
  position->Play("G2");
  ASSERT_EQ(position->Libs("B2"), 3);
  EXPECT_EQ(position->board.TwoLibAtari, At("D1"));
}

}  // namespace

// The ladder reader on small positions in the lower left corner, where the
// ladders run; the same drawings hold on every board size.
#include <gtest/gtest.h>

#include <cstring>

#include "Diagram.h"
#include "tactics/LadderRead.h"

namespace {

using namespace KR_NS;
using diagram::At;

// White E5 between black E6, F5 and F4: Black's atari at D5 drives it along
// a staircase down to the first line.
const std::initializer_list<const char*> Ladder = {
    ". . . . # .",  // 6
    ". . . . O #",  // 5
    ". . . . . #",  // 4
    ". . . . . .",  // 3
    ". . . . . .",  // 2
    ". . . . . .",  // 1
};

LadderRead Read(const diagram::Position& position, const char* point) {
  LadderRead record;
  std::memset(&record, 0xAB, sizeof record);
  const CBoard before = position.board;
  ReadLadder(record, position.board, At(point));
  EXPECT_EQ(std::memcmp(&before, &position.board, sizeof before), 0) << "the board changed";
  EXPECT_EQ(record.Point, At(point));
  EXPECT_EQ(record.Colour, position.Colour(point));
  return record;
}

TEST(Ladder, WorkingLadderCapturesFromEitherSideToMove) {
  for (int toMove : {0, 1}) {
    auto position = diagram::Draw(Ladder, toMove);
    const LadderRead record = Read(*position, "E5");
    EXPECT_EQ(record.Result, LadderCaptured);
    ASSERT_GE(record.Moves, 2);
    EXPECT_EQ(record.tMove[0], PASS);
    EXPECT_EQ(record.tMove[1], At("D5"));
    // The line ends with White's last extension, on the first line.
    EXPECT_EQ(record.Moves % 2, 1);
    EXPECT_EQ(row(record.tMove[record.Moves - 1]), 0);
  }
}

TEST(Ladder, StringInAtariOfAWorkingLadderCannotEscape) {
  auto position = diagram::Draw(Ladder, 0);
  position->Play("D5");
  const LadderRead record = Read(*position, "E5");
  EXPECT_EQ(record.Result, LadderNoEscape);
  EXPECT_EQ(record.tMove[0], At("E4"));
}

// The same ladder with one white stone more: a breaker on the path, or a
// stone that puts a chasing black stone into atari so that White captures.
TEST(Ladder, BrokenLaddersLetTheStringLive) {
  struct Case {
    const char* name;
    const char* row3;
    const char* row2;
  } cases[] = {
      {"breaker on B3", ". O . . . .", ". . . . . ."},
      {"breaker on C2", ". . . . . .", ". . O . . ."},
      {"counter-capture of E3", ". . . . . .", ". . . . O ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto position = diagram::Draw({". . . . # .", ". . . . O #", ". . . . . #", c.row3, c.row2,
                                   ". . . . . ."},
                                  0);
    EXPECT_NE(Read(*position, "E5").Result, LadderCaptured);
    position->Play("D5");
    EXPECT_EQ(Read(*position, "E5").Result, LadderNothing);
  }
}

TEST(Ladder, AtariEscapesByCapturingTheChaser) {
  // White C2 is in atari at C1, but the black stone D2 is in atari at D1.
  auto position = diagram::Draw(
      {
          ". . . . . .",  // 4
          ". . # O . .",  // 3
          ". # O # O .",  // 2
          ". . . . . .",  // 1
      },
      1);
  const LadderRead record = Read(*position, "C2");
  EXPECT_EQ(record.Result, LadderNothing);
}

TEST(Ladder, AtariWhoseLibertyGivesThreeLibertiesEscapes) {
  auto position = diagram::Draw(
      {
          ". . . . .",  // 4
          ". . # . .",  // 3
          ". # O . .",  // 2
          ". . # . .",  // 1
      },
      1);
  const LadderRead record = Read(*position, "C2");
  EXPECT_EQ(record.Result, LadderNothing);
  EXPECT_EQ(record.Moves, 1);
  EXPECT_EQ(record.tMove[0], At("D2"));
}

TEST(Ladder, FlagMarksACaptureNextToTheAttackersPreviousMove) {
  // Black's previous move F4 touches the string that the ladder captures.
  auto position = diagram::Draw(
      {
          ". . . . # .",  // 6
          ". . . . O #",  // 5
          ". . . . . .",  // 4
          ". . . . . .",  // 3
          ". . . . . .",  // 2
          ". . . . . .",  // 1
      },
      0);
  position->Play("F4");
  position->Play("A9");  // a White move far away
  LadderRead record = Read(*position, "E5");
  EXPECT_EQ(record.Result, LadderCaptured);
  EXPECT_EQ(record.Flag, 1);

  auto far = diagram::Draw(Ladder, 0);
  far->Play("A9");
  far->Play("B9");
  record = Read(*far, "E5");
  EXPECT_EQ(record.Result, LadderCaptured);
  EXPECT_EQ(record.Flag, 0);
}

}  // namespace

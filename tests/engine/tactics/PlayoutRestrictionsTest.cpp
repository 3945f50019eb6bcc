// The playout restrictions of PlayStone: self-atari under flags 2 and 4 and
// the fill between own strings under flag 8, on small corner positions. Every
// move is Black's; each case gives the result under the flags named and
// under flag 0, where the move is always legal here.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "BoardChecker.h"
#include "Diagram.h"
#include "tactics/PlayoutRestrictions.h"

namespace {

using namespace KR_NS;
using diagram::At;
using KR_NS::testing::ExpectSamePosition;

struct Case {
  const char* name;
  std::initializer_list<const char*> rows;
  const char* move;
  int flags;
  const char* played;  // what PlayStone answers: the move, a follow-up, or "-" refused
};

void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  auto position = diagram::Draw(c.rows, 0);
  CBoard& b = position->board;
  auto before = std::make_unique<CBoard>(b);
  const int p = At(c.move);
  const int want = c.played[0] == '-' ? 0 : At(c.played);
  EXPECT_EQ(b.PlayStone(p, c.flags), want);
  EXPECT_EQ(KR_NS::testing::CheckBoard(b), "");
  if (want == 0) {
    ExpectSamePosition(*before, b, false);
  } else {
    EXPECT_EQ(b.tBoard[want], BLACK);
    EXPECT_EQ(b.PreviousMoves[0], want);
  }
  // Without restrictions the move itself is played.
  auto plain = diagram::Draw(c.rows, 0);
  EXPECT_EQ(plain->board.PlayStone(p, 0), p);
}

// Black C2 joins C3 into a pair with the one liberty D3.
const std::initializer_list<const char*> PairInAtari = {
    ". . . . .",  // 5
    ". . O . .",  // 4
    ". O # . .",  // 3
    ". O . O .",  // 2
    ". . O . .",  // 1
};

TEST(PlayoutRestrictions, SelfAtariFirstForm) {
  const Case cases[] = {
      {"two stones, no capture, nothing in atari: refused", PairInAtari, "C2", NoSelfAtari, "-"},
      {"the same pair is a dead shape the second form allows", PairInAtari, "C2", NoSelfAtariNakade,
       "C2"},
      {"two stones that put an attacker in atari",
       {". . . . .", ". . O . .", ". O # . .", ". O . O #", ". . O # ."}, "C2", NoSelfAtari, "C2"},
      {"two stones joining a stone already in atari",
       {". . . . .", ". . O . .", ". O # O .", ". O . O .", ". . . . ."}, "C2", NoSelfAtari, "C2"},
      {"three stones left in atari",
       {". . . . .", ". . O . .", ". O # O .", ". O # . O", ". . O . ."}, "D2", NoSelfAtari, "-"},
      {"a lone stone without a follow-up shape",
       {". . . . . . .", ". . . . . . .", ". . . O . O .", ". . . . O . .", ". . . . . . ."}, "E3",
       NoSelfAtari, "E3"},
      {"corner stone with a follow-up shape: the follow-up is played",
       {". . . . .", "O O O . .", ". . O . ."}, "B1", NoSelfAtari, "A1"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(PlayoutRestrictions, SelfAtariSecondForm) {
  const Case cases[] = {
      {"straight three on the edge is a dead shape: allowed",
       {". . . . . .", "O O O O O .", "O # # . . O"}, "D1", NoSelfAtariNakade, "D1"},
      {"straight four on the edge lives: refused",
       {". . . . . . .", "O O O O O O .", "O # # # . . O"}, "E1", NoSelfAtariNakade, "-"},
      {"seven stones in atari: refused",
       {". . . . . . . . .", "O O O O O O O O .", ". # # # # # # . O"}, "A1", NoSelfAtariNakade,
       "-"},
      {"a lone stone: allowed", {". . . . .", "O O O . .", ". . O . ."}, "B1", NoSelfAtariNakade,
       "B1"},
  };
  for (const Case& c : cases) Check(c);
}

// Black B2 makes a bent three with B1 and C1 in White's corner, filling the
// liberty A1 it shares with the white string, now in atari there too. White's
// capture leaves it a bent three, whose vital point B1 kills it.
TEST(PlayoutRestrictions, NakadeFillingTheSharedLiberty) {
  const std::initializer_list<const char*> rows = {
      ". . . . . .",  // 5
      "# # # # . .",  // 4
      "O O O # . .",  // 3
      "O . O O # .",  // 2
      ". # # O # .",  // 1
  };
  struct Restore {
    ~Restore() { NakadeFillsSharedLiberty = false; }
  } restore;
  Check({"refused by default", rows, "B2", NoSelfAtariNakade, "-"});
  NakadeFillsSharedLiberty = true;
  Check({"allowed when dead shapes may fill a shared liberty", rows, "B2", NoSelfAtariNakade, "B2"});
  Check({"the first form still refuses three stones", rows, "B2", NoSelfAtari, "-"});
}

// Black D1 would join the strings A2-B2-B1-C1 and D2-E2-F2-E1, each left
// with one other liberty (A1, F1) that is walled in by its own stones.
TEST(PlayoutRestrictions, FillBetweenOwnStrings) {
  const Case cases[] = {
      {"both other liberties walled: refused",
       {". . . . . . . .", "O O O O O O O .", "# # O # # # O .", ". # # . # . O ."}, "D1",
       NoFillBetweenOwn, "-"},
      {"F1 is open to G1: allowed",
       {". . . . . . . .", "O O O O O O O .", "# # O # # # O .", ". # # . # . . ."}, "D1",
       NoFillBetweenOwn, "D1"},
      {"the first string has a third liberty: allowed",
       {". . . . . . . .", ". O O O O O O .", "# # O # # # O .", ". # # . # . O ."}, "D1",
       NoFillBetweenOwn, "D1"},
      {"one string all round, no two runs of stones: allowed",
       {". . . . . . . .", "O O O O O O O .", "# # # # # # O .", ". # # . # . O ."}, "D1",
       NoFillBetweenOwn, "D1"},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace

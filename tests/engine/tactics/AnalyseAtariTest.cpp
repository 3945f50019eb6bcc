// The analysis of a string just put into atari: its liberty, the escape with
// its urgency class, counter-captures and the strings handed to the ladder reader.
#include <gtest/gtest.h>

#include "BoardChecker.h"
#include "BoardFixture.h"
#include "tactics/Tactics.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;

// Runs the analysis on the string at q with empty result lists.
void Analyse(CBoard& b, const char* q) {
  b.Escapes = b.EscapeCaptures = b.LadderChecks = 0;
  b.Dirty = b.AtariChanged = 0;
  AnalyseAtari(b, At(q));
}

TEST(AnalyseAtari, LoneStoneInTheOpenEscapesWithGainTwo) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  Place(b, {"...#...",
            "..#O...",
            "......."});
  ASSERT_EQ(b.Play(At("E2"), 0), At("E2"));  // White D2 now has only D1
  EXPECT_EQ(CheckBoard(b), "");
  const int s = b.tString[At("D2")];
  EXPECT_EQ(b.tAtariLib[s], At("D1"));
  EXPECT_TRUE(b.tShapeCode[At("D1")] & kairo::AtariN);
  ASSERT_EQ(b.Escapes, 1);
  EXPECT_EQ(b.tEscape[0], At("D1"));
  // D1 touches C1 and E1: gain 1; one stone: class 1 + 4 - 5 = 0.
  EXPECT_EQ(b.tEscapeValue[0], 0);
  EXPECT_EQ(b.EscapeCaptures, 0);
}

TEST(AnalyseAtari, EscapeClassCountsStonesAndGainedLiberties) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  Place(b, {".....",
            ".#O#.",
            ".O#O.",
            "....."});
  // White C3 has one liberty, C4, whose other three neighbours are empty;
  // Black C2 beside it has one liberty, C1, which White can take.
  Analyse(b, "C3");
  EXPECT_EQ(b.tAtariLib[b.tString[At("C3")]], At("C4"));
  ASSERT_EQ(b.Escapes, 1);
  EXPECT_EQ(b.tEscape[0], At("C4"));
  EXPECT_EQ(b.tEscapeValue[0], 1 + 4 * 2 - 5);
  ASSERT_EQ(b.EscapeCaptures, 1);
  EXPECT_EQ(b.tEscapeCapture[0], At("C1"));
  ASSERT_EQ(b.Dirty, 1);
  EXPECT_EQ(b.tDirty[0], At("C4"));
  EXPECT_EQ(CheckBoard(b), "");
}

TEST(AnalyseAtari, CapturingASingleStoneOnTheLibertyIsNotACounterCapture) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  Place(b, {"...O..",
            "...#O.",
            ".#OO#.",
            "..##.."});
  // White C2-D2 and Black D3 share their only liberty C3.
  ASSERT_EQ(b.tLibs[b.tString[At("D3")]], 1);
  Analyse(b, "C2");
  EXPECT_EQ(b.tAtariLib[b.tString[At("C2")]], At("C3"));
  EXPECT_EQ(b.EscapeCaptures, 0);
  ASSERT_EQ(b.Escapes, 1);
  // C3 touches B3, C4 and the Black stone in atari: gain 2 for a two-stone string.
  EXPECT_EQ(b.tEscapeValue[0], 2 + 4 * 2 - 5);
}

TEST(AnalyseAtari, NoEscapeWhenExtendingGainsNothing) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  Place(b, {"#.",
            "O#",
            ".#"});
  Analyse(b, "A2");
  EXPECT_EQ(b.tAtariLib[b.tString[At("A2")]], At("A1"));
  EXPECT_EQ(b.Escapes, 0);
  EXPECT_EQ(b.EscapeCaptures, 0);
}

}  // namespace

// Positions as small Go problems: captures, suicide, ko, repetition, passes,
// take-backs, position keys, playout weights and the diagnostic dump.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "BoardChecker.h"
#include "BoardFixture.h"
#include "board/Zobrist.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;

// Sets up small positions on a CBoard, plays or takes back a move, and compares the fields that
// result with values worked out by hand. The diagrams list the top row first, so their last row is
// row 1. CheckBoard returns an empty text when it has nothing to report, and it runs after most
// changes. Black is side 0 and White side 1, while prisoners are indexed by the colour of the
// captured stones. Tests that need several continuations of one position copy the board first.
int BlackWeight(const CBoard& b, const char* p) { return b.Weights[0].tPointWeight[At(p)]; }
int WhiteWeight(const CBoard& b, const char* p) { return b.Weights[1].tPointWeight[At(p)]; }

TEST(CBoard, ClearedBoard) {
  auto t = TestBoard::Make();
  const CBoard& b = t->board;
  EXPECT_EQ(CheckBoard(b), "");
  EXPECT_EQ(b.tBoard[0], OFFBOARD);
  EXPECT_EQ(b.tBoard[P - 1], OFFBOARD);
  EXPECT_EQ(b.Empties, A);
  // A value of -1 marks a point where that side has not placed a stone yet.
  EXPECT_EQ(b.tFirstCode[0][Point(3, 3)], -1);
  // The centre has eight empty neighbours; the corner A1 sees the frame.
  EXPECT_EQ(BlackWeight(b, "E5"), 701);
  EXPECT_EQ(WhiteWeight(b, "E5"), 701);
  // The shape code holds two bits for each of the eight neighbours, and a neighbour off the board
  // sets both. From A1 these are ring positions 2 to 6, north-west round to south-east, hence the
  // shifts 4 to 12; the three empty neighbours add nothing.
  EXPECT_EQ(b.tShapeCode[At("A1")], (3 << 4) | (3 << 6) | (3 << 8) | (3 << 10) | (3 << 12));
  // With no stones and komi 0, only the entries for Black to move, no ko and no passes remain in
  // the key.
  EXPECT_EQ(b.PositionKey(), SideKeys[0] ^ KoKeys[0] ^ PassKeys[0]);
  EXPECT_EQ(t->history.StoneHash[0], 0u);
  EXPECT_EQ(t->history.MinEmpties[0], A);
}

TEST(CBoard, CaptureOnTheLastLibertyMakesAKo) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  // White's stone on B2 has C2 as its only liberty, and C2 is otherwise enclosed by White's C3, D2
  // and C1.
  Place(b, {".#O.",
            "#O.O",
            ".#O."});
  // Remember the string number now, because the take-back below must bring back the same one.
  const int whiteStone = b.tString[At("B2")];
  ASSERT_EQ(b.Play(At("C2"), 0), At("C2"));  // no liberty but the captured point
  EXPECT_EQ(CheckBoard(b), "");
  EXPECT_EQ(b.tBoard[At("B2")], EMPTY);
  EXPECT_EQ(b.CapturedStones, 1);
  EXPECT_EQ(b.CapturedStrings, 1);
  EXPECT_EQ(b.tPrisoners[WHITE - 1], 1);
  EXPECT_EQ(b.Kos, 1);
  EXPECT_EQ(b.tKo[0], At("B2"));
  EXPECT_EQ(WhiteWeight(b, "B2"), 0);  // White may not retake at once
  EXPECT_EQ(b.tLibs[b.tString[At("C2")]], 1);
  EXPECT_EQ(b.tAtariLib[b.tString[At("C2")]], At("B2"));

  auto afterCapture = std::make_unique<CBoard>(b);

  // The retake repeats the position: refused with flag 0, played with flag 1.
  auto copy = std::make_unique<CBoard>(b);
  // A refusal returns 0 and must leave the position as it was, which the untouched copy confirms.
  EXPECT_EQ(b.Play(At("B2"), 0), 0);
  ExpectSamePosition(*copy, b);
  EXPECT_EQ(copy->Play(At("B2"), AllowRepetition), At("B2"));
  EXPECT_EQ(CheckBoard(*copy), "");

  // The take-back restores the captured stone with its old string record.
  auto undone = std::make_unique<CBoard>(*afterCapture);
  undone->UndoStone();
  EXPECT_EQ(CheckBoard(*undone), "");
  EXPECT_EQ(undone->tBoard[At("B2")], WHITE);
  EXPECT_EQ(undone->tString[At("B2")], whiteStone);
  EXPECT_EQ(undone->tLibs[whiteStone], 1);
  EXPECT_EQ(undone->tPrisoners[WHITE - 1], 0);
  EXPECT_EQ(undone->tBoard[At("C2")], EMPTY);
  EXPECT_EQ(undone->ToMove, 0);
  // Stone keys are indexed by twice the point plus the colour. XOR is its own inverse, so taking
  // back the move removes Black's C2 and restores White's B2 with the same two keys.
  EXPECT_EQ(undone->StoneHash, afterCapture->StoneHash ^ StoneKeys[2 * At("C2") + BLACK] ^
                                   StoneKeys[2 * At("B2") + WHITE]);

  // Any next move lifts the ko.
  auto afterStone = std::make_unique<CBoard>(b);
  ASSERT_EQ(afterStone->Play(At("G7"), 0), At("G7"));
  EXPECT_EQ(afterStone->Kos, 0);
  EXPECT_EQ(afterStone->tKo[0], 0);
  // A pass is move 0, the same number as a refusal, so Play reports a successful pass as 1.
  ASSERT_EQ(b.Play(PASS, 0), 1);
  EXPECT_EQ(b.Kos, 0);
  EXPECT_EQ(b.tKo[0], 0);
  EXPECT_GT(WhiteWeight(b, "B2"), 0);
  EXPECT_EQ(CheckBoard(b), "");
}

// The settling table (the territory player's) replaces the trained weights
// of every empty point, keeps the ko ban, and stays with copies and moves.
TEST(CBoard, SettlingWeightsReplaceTheTrainedOnesAndKeepTheKoBan) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  Place(b, {".#O.",
            "#O.O",
            ".#O."});
  ASSERT_EQ(b.Play(At("C2"), 0), At("C2"));
  b.UseSettlingWeights();
  EXPECT_EQ(CheckBoard(b), "");
  EXPECT_EQ(WhiteWeight(b, "B2"), 0);
  // Shape code 0 stands for eight empty neighbours; E5 lies clear of the diagram in the corner.
  EXPECT_EQ(BlackWeight(b, "E5"), static_cast<int>(kairo::RuleShapeWeight(0)));
  auto copy = std::make_unique<CBoard>(b);
  // White's G7 lifts the ko, Black then connects at B2, and White plays F5. The weights must stay
  // consistent through all three updates.
  for (const char* p : {"G7", "B2", "F5"}) ASSERT_NE(copy->Play(At(p), 0), 0) << p;
  EXPECT_TRUE(copy->SettlingWeights);
  EXPECT_EQ(CheckBoard(*copy), "");
}

// Each case has Black to move at a point where the new stone, together with any own strings it
// joins, would have no liberty and capture nothing. In the third, B2 joins A2 and B3, whose only
// liberty is B2 itself, while the White strings around keep outside liberties.
TEST(CBoard, SuicideIsRefusedAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    const char* move;
  } cases[] = {
      {"single stone", {"O.", ".O"}, "A1"},
      {"filling the last liberty of an own string", {"OO.", ".#O"}, "A1"},
      {"own strings with one liberty each", {".O..", "O#O.", "#.O.", "OO.."}, "B2"},
  };
  for (const Case& c : cases) {
    auto t = TestBoard::Make();
    CBoard& b = t->board;
    Place(b, c.rows, 0);
    ASSERT_EQ(CheckBoard(b), "") << c.what;
    auto before = std::make_unique<CBoard>(b);
    EXPECT_EQ(b.Play(At(c.move), 0), 0) << c.what;
    // The flag lifts only the repetition rule, so suicide stays refused with it.
    EXPECT_EQ(b.Play(At(c.move), AllowRepetition), 0) << c.what;
    ExpectSamePosition(*before, b);
    EXPECT_EQ(b.Kos, before->Kos) << c.what;
    EXPECT_EQ(CheckBoard(b), "") << c.what;
  }
}

TEST(CBoard, OccupiedPointAndPasses) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  ASSERT_EQ(b.Play(At("C3"), 0), At("C3"));
  EXPECT_EQ(b.Play(At("C3"), 0), 0);
  EXPECT_EQ(b.Play(PASS, 0), 1);
  EXPECT_EQ(b.Play(PASS, 0), 1);
  EXPECT_EQ(b.Passes, 2);
  // Only stone moves are counted: C3 is one, and the two passes add nothing.
  EXPECT_EQ(b.MoveCount, 1);
  // The latest move comes first, so after C3 and two passes the stone move is at index 2.
  EXPECT_EQ(b.PreviousMoves[0], PASS);
  EXPECT_EQ(b.PreviousMoves[2], At("C3"));
  ASSERT_EQ(b.Play(At("D4"), 0), At("D4"));
  EXPECT_EQ(b.Passes, 0);
  // Taking back a stone move restores the pass count it ended.
  b.UndoStone();
  EXPECT_EQ(b.Passes, 2);
  auto fresh = TestBoard::Make();
  ASSERT_EQ(fresh->board.Play(At("E5"), 0), At("E5"));
  fresh->board.UndoStone();
  EXPECT_EQ(fresh->board.Passes, 0);
  // Taking back the first placement on a point also clears its first code to -1 again.
  EXPECT_EQ(fresh->board.tFirstCode[0][At("E5")], -1);
  EXPECT_EQ(fresh->board.PositionKey(), SideKeys[0] ^ KoKeys[0] ^ PassKeys[0]);
}

TEST(CBoard, FirstCodeKeepsTheFirstPlacementAcrossTakeBacks) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  Place(b, {".#O.",
            "#O.O",
            ".#O."});
  const int c2 = At("C2");
  // Read the code before the move, since this is the surrounding pattern that the first placement
  // must record.
  const int codeBefore = b.tShapeCode[c2];
  ASSERT_EQ(b.Play(c2, 0), c2);  // Black takes the ko
  EXPECT_EQ(b.tFirstCode[0][c2], codeBefore);
  // White's G7 and Black's G3 lift the ko and change the whole position, so White's retake at B2
  // needs no flag. Black's answer at C2 follows at once and does need it.
  ASSERT_EQ(b.Play(At("G7"), 0), At("G7"));
  ASSERT_EQ(b.Play(At("G3"), 0), At("G3"));
  ASSERT_EQ(b.Play(At("B2"), 0), At("B2"));  // White takes it back
  ASSERT_EQ(b.Play(c2, AllowRepetition), c2);  // Black a second time on C2
  EXPECT_EQ(b.tFirstCode[0][c2], codeBefore);
  // Only the second placement is undone, so the code from the first must survive, unlike a
  // take-back of the first itself.
  b.UndoStone();
  EXPECT_EQ(b.tFirstCode[0][c2], codeBefore);
  EXPECT_EQ(CheckBoard(b), "");
}

TEST(CBoard, FullHistoryRefusesEveryStoneMoveWithoutFlagOne) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  ASSERT_EQ(b.Play(At("C3"), 0), At("C3"));
  // Setting the counter by hand reaches the limit without playing H - 1 moves. The two flagged
  // moves then carry it to H + 1, past the limit, and the board must still be consistent.
  b.MoveCount = H - 1;
  EXPECT_EQ(b.Play(At("D4"), 0), 0);
  EXPECT_EQ(b.Play(At("D4"), AllowRepetition), At("D4"));
  EXPECT_EQ(b.Play(At("E5"), AllowRepetition), At("E5"));
  EXPECT_EQ(b.MoveCount, H + 1);
  EXPECT_EQ(CheckBoard(b), "");
}

TEST(CBoard, PositionKeyTellsSideToMovePassesKoAndKomiApart) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  Place(b, {".#O.",
            "#O.O",
            ".#O."});
  ASSERT_EQ(b.Play(At("C2"), 0), At("C2"));
  const uint64_t key = b.PositionKey();
  // The key is the XOR of the stone hash with one entry each for ko point, pass count and side to
  // move; komi is 0 here and drops out.
  EXPECT_EQ(key, b.StoneHash ^ KoKeys[At("B2")] ^ PassKeys[0] ^ SideKeys[1]);
  // Each variant changes one field directly in a fresh copy, so a different key can come only from
  // that field.
  CBoard other = b;
  other.tKo[0] = 0;
  EXPECT_NE(other.PositionKey(), key);
  other = b;
  other.ToMove = 0;
  EXPECT_NE(other.PositionKey(), key);
  other = b;
  other.Passes = 1;
  EXPECT_NE(other.PositionKey(), key);
  other = b;
  other.Komi = -13;
  // Komi enters the key as a sign-extended 64-bit number, so a negative value also flips the high
  // bits.
  EXPECT_EQ(other.PositionKey(), key ^ static_cast<uint64_t>(int64_t{-13}));
  other.Passes = 7;  // long pass sequences share the key of two passes
  const uint64_t sevenPasses = other.PositionKey();
  other.Passes = 2;
  EXPECT_EQ(other.PositionKey(), sevenPasses);
}

TEST(CBoard, EyesAndKoInThePlayoutWeights) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  // Black's stones on D3, C2, E2 and D1 enclose the single point D2.
  Place(b, {"...#...",
            "..#.#..",
            "...#..."});
  EXPECT_EQ(b.tBoard[At("D2")], EMPTY);
  EXPECT_EQ(BlackWeight(b, "D2"), 0);  // a true eye of Black
  EXPECT_EQ(WhiteWeight(b, "D2"), 0);  // suicide for White
  EXPECT_GT(BlackWeight(b, "F5"), 0);
  EXPECT_EQ(CheckBoard(b), "");
}

TEST(CBoard, CaptureJoinsStringsAndTheTakeBackSplitsThem) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  Place(b, {"...#...",
            ".O#O#O.",
            ".O#.#O."});
  ASSERT_EQ(CheckBoard(b), "");
  // White's D2 has only D1 left, since D3, C2 and E2 are Black.
  const int d2 = b.tString[At("D2")];
  ASSERT_EQ(b.tLibs[d2], 1);
  ASSERT_EQ(b.Play(At("D1"), 0), At("D1"));  // captures D2 and joins C1-C2 and E1-E2
  EXPECT_EQ(CheckBoard(b), "");
  const int s = b.tString[At("D1")];
  EXPECT_EQ(b.tString[At("C2")], s);
  EXPECT_EQ(b.tString[At("E2")], s);
  // The five stones are C1, C2, D1, E1 and E2; D3 touches the captured point but stays a separate
  // string.
  EXPECT_EQ(b.tStones[s], 5);
  EXPECT_EQ(b.tLibs[s], 3);  // C3, E3 and the captured point
  b.UndoStone();
  EXPECT_EQ(CheckBoard(b), "");
  EXPECT_EQ(b.tString[At("D2")], d2);
  EXPECT_EQ(b.tLibs[d2], 1);
  // The two halves must be separate strings again, not merely have the right stones on the board.
  EXPECT_NE(b.tString[At("C1")], b.tString[At("E1")]);
}

#if KR_N == 9
// The expected picture and the fixed key below hold for the 9x9 build alone. Komi is kept in half
// points, so 13 prints as 6.5; one stone each cancels out and leaves a score of -6.5.
TEST(CBoard, DumpText) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  b.Komi = 13;
  ASSERT_EQ(b.Play(At("C3"), 0), At("C3"));
  ASSERT_EQ(b.Play(At("G7"), 0), At("G7"));
  ASSERT_EQ(b.Play(PASS, 0), 1);
  std::ostringstream out;
  b.Dump(out);
  std::ostringstream key;
  // The dump prints the key as a signed number, so the expected text needs the same cast.
  key << static_cast<int64_t>(b.PositionKey());
  EXPECT_EQ(out.str(),
            "   A B C D E F G H J    \n"
            " 9 . . . . . . . . .  9 \n"
            " 8 . . . . . . . . .  8 \n"
            " 7 . . . . . . O . .  7 \n"
            " 6 . . . . . . . . .  6 \n"
            " 5 . . . . . . . . .  5 \n"
            " 4 . . . . . . . . .  4 \n"
            " 3 . . # . . . . . .  3 \n"
            " 2 . . . . . . . . .  2 \n"
            " 1 . . . . . . . . .  1 \n"
            "   A B C D E F G H J    \n"
            "PreviousMoves = C3 G7 @0\n"
            "TwoLibAtari = @0\n"
            "Kos = 0\n"
            "tKo[] = {}\n"
            "Score = -6.5\n"
            "Japanese = 0\n"
            "h = " + key.str() + "\n"
            "Komi = 6.5\n"
            "O to move\n");
  // The text above takes its key from the board itself and would follow any change; this fixed
  // value notices when the key tables or the way they are combined change.
  EXPECT_EQ(key.str(), "-5800900264464408505");
}
#endif

}  // namespace

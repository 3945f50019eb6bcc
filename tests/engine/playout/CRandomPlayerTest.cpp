// The playout player: whole playouts from the empty board and from random
// middle-game positions, checked from scratch after every move or at their
// end; which points the draw may choose; the replacement moves of TryPlay.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "BoardChecker.h"
#include "BoardFixture.h"
#include "playout/CRandomPlayer.h"
#include "Diagram.h"
#include "TestScale.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;
using diagram::At;

// What must hold of one GenerateMove that turned before into after.
std::string MoveFaults(const CBoard& before, const CBoard& after, int move) {
  // Faults accumulate one per line, so an empty result means that the move passed every check.
  std::string out;
  auto fault = [&](bool bad, const std::string& what) {
    if (bad) out += what + "\n";
  };
  fault(after.ToMove == before.ToMove, "side to move unchanged");
  if (move == PASS) {
    fault(after.Passes != before.Passes + 1, "pass not counted");
    fault(after.MoveCount != before.MoveCount, "pass changed MoveCount");
    fault(std::memcmp(after.tBoard, before.tBoard, sizeof after.tBoard) != 0, "pass changed stones");
    return out;
  }
  // The range tests come first so that a bad move never indexes tBoard. The return below then
  // spares the later checks, which index by move as well.
  fault(move <= 0 || move >= P || before.tBoard[move] != EMPTY, "move on a point that was not empty");
  if (!out.empty()) return out;
  // ToMove counts the sides from 0 while tBoard stores colours from 1, hence the added one.
  fault(after.tBoard[move] != before.ToMove + 1, "no stone of the mover on the move");
  fault(after.MoveCount != before.MoveCount + 1, "MoveCount not advanced by one");
  fault(after.Passes != 0, "Passes not reset");
  // No playout move fills an eye of the mover or retakes a ko at once.
  fault(before.ShapeProperties(move) & kairo::EyeShape, "own eye filled at " + PointText(move));
  // The bans are read from the board before the move, since the move itself changes the list that
  // applies next.
  for (int i = 0; i < before.Kos; ++i)
    fault(before.tKo[i] == move, "banned ko point played at " + PointText(move));
  return out;
}

// Plays a playout from b; with everyMove, checks the board and the move
// after every move. Returns the number of moves.
int CheckedPlayout(CRandomPlayer& player, CBoard& b, bool fromTreeNode, bool everyMove) {
  auto before = std::make_unique<CBoard>();
  int moves = 0;
  // An ASSERT inside this lambda leaves only the lambda, so the code after each call has to ask
  // HasFatalFailure before it goes on.
  auto step = [&](bool first) {
    if (everyMove) *before = b;
    const int move = first ? CRandomPlayer::FirstPlayoutMove(player, b) : player.GenerateMove(b);
    ++moves;
    if (!everyMove) return;
    ASSERT_EQ(MoveFaults(*before, b, move), "") << "move " << moves;
    // Only moves from GenerateMove are required to appear as the latest entry of the history; the
    // opening move from FirstPlayoutMove is not held to this.
    if (!first) {
      ASSERT_EQ(b.PreviousMoves[0], move);
    }
    ASSERT_EQ(CheckBoard(b), "") << "after move " << moves << " " << PointText(move);
  };
  if (fromTreeNode) {
    step(true);
    if (::testing::Test::HasFatalFailure()) return moves;
  }
  // Passes already in the copied position, or made by the opening move, must not count towards the
  // three that end the playout.
  b.Passes = 0;
  while (b.Passes < 3) {
    step(false);
    if (::testing::Test::HasFatalFailure()) return moves;
    // The history bounds every playout: past it no stone move is legal.
    if (moves > H + 10) {
      ADD_FAILURE() << "playout does not end";
      return moves;
    }
  }
  return moves;
}

// A middle-game position: uniform random legal moves, or the policy's own.
void MakeMiddleGame(CBoard& b, uint32_t seed, bool uniform) {
  // Both generators take the same seed, so seed and uniform together determine the position and a
  // failing one can be rebuilt from its trace.
  RandomMover mover(seed);
  CRandomPlayer player;
  player.Seed(static_cast<int>(seed));
  // The target length comes from mover even when the policy plays the moves, so it depends on the
  // seed alone.
  const int length = A / 4 + static_cast<int>(mover.random.Below(A / 2));
  int candidates[P];
  while (b.MoveCount < length && b.Passes < 2) {
    if (!uniform) {
      player.GenerateMove(b);
      continue;
    }
    const int n = mover.Candidates(b, candidates);
    int move = PASS;
    // Play returns zero for a refused move, so the loop goes on to the next candidate and stops at
    // the first one accepted.
    for (int i = 0; i < n && move == PASS; ++i)
      if (b.Play(candidates[i], 0)) move = candidates[i];
    // With no playable candidate the pass must really be played: it raises Passes, which lets the
    // outer loop end before the target length is reached.
    if (move == PASS) b.Play(PASS, 0);
  }
  // The position is handed over as a game still going on, even if two passes ended the loop.
  b.Passes = 0;
}

TEST(CRandomPlayer, NameAndVersion) {
  CRandomPlayer player;
  EXPECT_STREQ(player.GetName(), "Kairo (Random)");
  EXPECT_STREQ(player.GetVersion(), "0012-02");
}

TEST(CRandomPlayer, PlayoutsFromTheEmptyBoardEndConsistent) {
  auto t = TestBoard::Make();
  t->board.Komi = 13;
  auto b = std::make_unique<CBoard>();
  CRandomPlayer player;
  const int playouts = kairo::testing::Scaled(64, 1000);
  long moves = 0;
  for (int i = 0; i < playouts; ++i) {
    SCOPED_TRACE("playout " + std::to_string(i));
    *b = t->board;
    // One player serves all playouts, so its random state runs on and the games differ although
    // each starts from the same board.
    moves += CheckedPlayout(player, *b, false, false);
    ASSERT_EQ(b->Passes, 3);
    ASSERT_EQ(CheckBoard(*b), "");
  }
  // Random playouts fill most of the board before they stop.
  EXPECT_GT(moves / playouts, A / 2);
}

TEST(CRandomPlayer, EveryPlayoutMoveKeepsThePositionConsistent) {
  auto t = TestBoard::Make();
  auto b = std::make_unique<CBoard>();
  const int positions = kairo::testing::Scaled(8, 80);
  for (int i = 0; i < positions; ++i) {
    const uint32_t seed = 100 + i;
    SCOPED_TRACE("seed " + std::to_string(seed));
    t->board.Clear();
    t->board.Komi = 13;
    // Position 0 stays empty. After it, odd numbers get uniform random moves and even numbers the
    // policy's own.
    if (i > 0) MakeMiddleGame(t->board, seed, i % 2 == 1);
    ASSERT_EQ(CheckBoard(t->board), "");
    CRandomPlayer player;
    player.Seed(static_cast<int>(seed));
    *b = t->board;
    // The last two of every four positions open with FirstPlayoutMove, which pairs both openings
    // with both kinds of position: 1 is uniform without it, 2 policy with it, 3 uniform with it, 4
    // policy without it.
    CheckedPlayout(player, *b, i % 4 >= 2, true);
    if (HasFatalFailure()) return;
  }
}

TEST(CRandomPlayer, PlayoutsFromMiddleGamesEndConsistent) {
  auto t = TestBoard::Make();
  auto b = std::make_unique<CBoard>();
  const int positions = kairo::testing::Scaled(16, 200);
  CRandomPlayer player;
  for (int i = 0; i < positions; ++i) {
    const uint32_t seed = 1000 + i;
    SCOPED_TRACE("seed " + std::to_string(seed));
    t->board.Clear();
    t->board.Komi = 13;
    MakeMiddleGame(t->board, seed, i % 2 == 0);
    // Four playouts start from fresh copies of the same position, alternately without and with the
    // opening move of a tree node.
    for (int k = 0; k < 4; ++k) {
      *b = t->board;
      CheckedPlayout(player, *b, k % 2 == 1, false);
      ASSERT_EQ(b->Passes, 3);
      ASSERT_EQ(CheckBoard(*b), "");
    }
  }
}

TEST(CRandomPlayer, SameSeedSameGame) {
  auto t = TestBoard::Make();
  MakeMiddleGame(t->board, 7, false);
  auto a = std::make_unique<CBoard>(t->board);
  auto b = std::make_unique<CBoard>(t->board);
  CRandomPlayer first, second;
  first.Seed(3);
  second.Seed(3);
  first.Playout(*a, true);
  second.Playout(*b, true);
  // The hash and the move count stand in for comparing the two final boards point by point.
  EXPECT_EQ(a->StoneHash, b->StoneHash);
  EXPECT_EQ(a->MoveCount, b->MoveCount);
  // Another seed plays another game.
  auto c = std::make_unique<CBoard>(t->board);
  CRandomPlayer third;
  third.Seed(4);
  third.Playout(*c, true);
  EXPECT_NE(a->StoneHash, c->StoneHash);
}

// A full board of one colour with one-point eyes (no two adjacent): nothing
// is left to play for either side.
std::unique_ptr<TestBoard> EyesOnly(int colour) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  for (int r = 1; r <= N; ++r)
    for (int col = 1; col <= N; ++col) {
      // Leaves one point in five empty: columns 3 and 8 in row 1, columns 1 and 6 in row 2. A step
      // sideways changes the sum by 1 and a step up by 2, so no neighbour of an empty point is
      // empty too.
      if ((col + 2 * r) % 5 == 0) continue;
      // The other side passes whenever it is its turn, so that every stone has the wanted colour.
      if (b.ToMove + 1 != colour) b.Play(PASS, 0);
      EXPECT_EQ(b.Play(Point(col, r), AllowRepetition), Point(col, r));
    }
  return t;
}

TEST(CRandomPlayer, PassesWhenNothingIsLeftToPlay) {
  // For side 0 the empty points are its own eyes; for side 1 they are holes without a liberty
  // among Black's stones.
  for (int side = 0; side < 2; ++side) {
    auto t = EyesOnly(BLACK);
    CBoard& b = t->board;
    if (b.ToMove != side) b.Play(PASS, 0);
    ASSERT_EQ(b.Weights[side].WeightTotal, 0);
    // The pass that may have handed over the turn is already counted, so the test compares with
    // this value and not with zero.
    const int passes = b.Passes;
    CRandomPlayer player;
    EXPECT_EQ(player.GenerateMove(b), PASS);
    EXPECT_EQ(b.Passes, passes + 1);
    EXPECT_EQ(CheckBoard(b), "");
  }
}

// Moves of 200 differently seeded players from copies of one position.
std::map<int, int> MoveCounts(const CBoard& position, int seeds = 200) {
  // Only moves that occurred get a key, so count() is 0 for a point that was never drawn.
  std::map<int, int> counts;
  auto b = std::make_unique<CBoard>();
  for (int seed = 0; seed < seeds; ++seed) {
    *b = position;
    CRandomPlayer player;
    player.Seed(seed);
    // GenerateMove plays its move on the board, which is why each seed needs a new copy.
    ++counts[player.GenerateMove(*b)];
  }
  return counts;
}

TEST(CRandomPlayer, NeverDrawsTheMoversEyeNorABannedKoPoint) {
  // Black's eye at B2, next to White's last move C3.
  auto eye = diagram::Draw(
      {
          ". . . . .",  // 4
          ". # . . .",  // 3
          "# . # . .",  // 2
          ". # . . .",  // 1
      },
      1);
  eye->Play("C3");
  // A finite number of draws cannot prove a point impossible, so its zero weight is asserted as
  // well.
  ASSERT_EQ(eye->board.Weights[0].tPointWeight[At("B2")], 0);
  EXPECT_EQ(MoveCounts(eye->board).count(At("B2")), 0u);

  // Black takes the ko at C2; White may not take back at B2 at once.
  auto ko = diagram::Draw(
      {
          ". . . . .",  // 4
          ". # O . .",  // 3
          "# O . O .",  // 2
          ". # O . .",  // 1
      },
      0);
  ko->Play("C2");
  ASSERT_EQ(ko->board.Kos, 1);
  ASSERT_EQ(ko->board.tKo[0], At("B2"));
  // Index 1 is White, the side that the ko ban binds here.
  ASSERT_EQ(ko->board.Weights[1].tPointWeight[At("B2")], 0);
  EXPECT_EQ(MoveCounts(ko->board).count(At("B2")), 0u);
}

TEST(CRandomPlayer, PrefersTheEscapeOfAStoneInAtari) {
  auto position = diagram::Draw(
      {
          ". . . . .",  // 5
          ". . O . .",  // 4
          ". O # . .",  // 3
          ". . . . .",  // 2
          ". . . . .",  // 1
      },
      1);
  // White's D3 takes the third liberty of the black stone C3, after B3 and C4, and leaves it only
  // C2.
  position->Play("D3");
  ASSERT_EQ(position->board.Escapes, 1);
  ASSERT_EQ(position->board.tEscape[0], At("C2"));
  const std::map<int, int> counts = MoveCounts(position->board);
  // More than half of the 200 players must escape. The count() test comes first because at()
  // throws for a move nobody played.
  EXPECT_GT(counts.count(At("C2")) ? counts.at(At("C2")) : 0, 100);
}

TEST(CRandomPlayer, TryPlayReplacesThrowInsAndFalseEyeFills) {
  // Each case offers point to TryPlay and names the move that must come out as played; equal
  // points mean no replacement. In the first, E4 has white stones on three sides and its one
  // liberty at E5, so E5 is played. In the last, E5 is ringed by black stones, and the white stone
  // D6 on its diagonal has D7 as its last liberty, so Black captures there.
  struct Case {
    const char* name;
    std::initializer_list<const char*> rows;
    const char* point;
    const char* played;
  } cases[] = {
      {"hopeless throw-in: its liberty instead",
       {". . . . . . .", ". . . O . O .", ". . . O . O .", ". . . O O O .", ". . . . . . .",
        ". . . . . . ."},
       "E4", "E5"},
      {"open diagonals: the throw-in stays",
       {". . . . . . .", ". . . . . . .", ". . . O . O .", ". . . . O . .", ". . . . . . .",
        ". . . . . . ."},
       "E4", "E4"},
      {"own diagonal stone in atari on the liberty",
       {". . . O . . .", ". . O # . . .", ". . . O . O .", ". . . . O . .", ". . . . . . .",
        ". . . . . . ."},
       "E4", "E5"},
      {"corner liberty with a follow-up shape: the throw-in stays",
       {". . . . .", "O O O . .", ". . O . ."},
       "B1", "B1"},
      {"false eye: capture the diagonal attacker in atari instead",
       {". . . . . . . .", ". . # O # . . .", ". . . # . # . .", ". . . . # O O .", ". . . . . . . .",
        ". . . . . . . .", ". . . . . . . ."},
       "E5", "D7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto position = diagram::Draw(c.rows, 0);
    CBoard& b = position->board;
    // Rules out a ko ban as the reason for a replacement.
    ASSERT_EQ(b.Kos, 0);
    EXPECT_EQ(CRandomPlayer::TryPlay(b, At(c.point), 0), At(c.played));
    // The returned point must also be where the black stone really went.
    EXPECT_EQ(b.tBoard[At(c.played)], BLACK);
    EXPECT_EQ(CheckBoard(b), "");
  }
}

}  // namespace

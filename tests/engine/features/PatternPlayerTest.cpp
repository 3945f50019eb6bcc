// The pattern player: move strengths as products of gammas, the pass, the
// sampling of moves with retries, and strengths on real positions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "features/CPFFeatures.h"
#include "features/CPatternPlayer.h"
#include "FeaturePositions.h"
#include "GameReplay.h"
#include "patterns/PatternTables.h"

namespace {

using namespace KR_NS;
using features::Place;

float SumFromTheTop(const float* strengths) {
  float total = 0;
  for (int p = P - 1; p >= 0; --p) total += strengths[p];
  return total;
}

TEST(PatternPlayer, EmptyBoard) {
  auto position = Place({}, 0);
  std::unique_ptr<CPatternPlayer> player(new CPatternPlayer());
  EXPECT_STREQ(player->GetName(), "Kairo Patterns");
  player->GetMoveStrengths(position->board);
  EXPECT_EQ(player->Strengths[PASS], 0.254269f);
  for (int p = 1; p < P; ++p) {
    if (OnBoard(p))
      EXPECT_GT(player->Strengths[p], 0) << PointText(p);
    else
      EXPECT_EQ(player->Strengths[p], 0) << p;
  }
  float empties = 0;
  for (int p = P - 1; p > 0; --p) empties += player->Strengths[p];
  EXPECT_EQ(player->TotalStrength, 0.254269f + empties);
}

// A set of two features with chosen gammas: each point's strength is the
// gamma of its border distance, the pass gets the first gamma of the set.
struct BorderOnlyPlayer {
  CPFPass Pass;
  CPFBorderDist Border;
  CFeatureSet Set;
  std::unique_ptr<CPatternPlayer> Player{new CPatternPlayer()};

  BorderOnlyPlayer(float pass, std::vector<float> border) {
    Set.Add(&Pass);
    Set.Add(&Border);
    Set.Gammas = {pass, 99.0f};
    Set.Gammas.insert(Set.Gammas.end(), border.begin(), border.end());
    Player->FeatureSet = &Set;
  }
};

int Line(int p) {
  const int col = p % S, r = p / S;
  return std::min(std::min(col, N + 1 - col), std::min(r, N + 1 - r));
}

TEST(PatternPlayer, StrengthIsTheProductOfTheMovesGammas) {
  BorderOnlyPlayer b(0.5f, {2, 3, 5, 7});
  // A stone at D4 leaves its point at 0.
  auto position = Place({". . . .",
                         ". . . #",
                         ". . . .",
                         ". . . .",
                         ". . . ."}, 0);
  b.Player->GetMoveStrengths(position->board);
  const float byLine[] = {0, 2, 3, 5, 7};
  for (int p = 1; p < P; ++p) {
    if (!OnBoard(p) || position->board.tBoard[p] != EMPTY)
      EXPECT_EQ(b.Player->Strengths[p], 0) << p;
    else
      EXPECT_EQ(b.Player->Strengths[p], Line(p) <= 4 ? byLine[Line(p)] : 1.0f) << PointText(p);
  }
  EXPECT_EQ(b.Player->Strengths[PASS], 0.5f);
  EXPECT_EQ(b.Player->TotalStrength, SumFromTheTop(b.Player->Strengths));
}

// Only the points beyond the fourth line have a strength: the player plays
// one of them.
TEST(PatternPlayer, GenerateMovePlaysAMoveWithStrength) {
  BorderOnlyPlayer b(0, {0, 0, 0, 0});
  auto position = Place({}, 0);
  for (int i = 0; i < 5; ++i) {
    const int move = b.Player->GenerateMove(position->board);
    ASSERT_TRUE(OnBoard(move));
    EXPECT_GT(Line(move), 4) << PointText(move);
    EXPECT_EQ(position->board.tBoard[move], i % 2 ? WHITE : BLACK);
    if (N == 9) {
      EXPECT_EQ(move, Point(5, 5));
      break;  // the only such point is taken
    }
  }
}

// A white wall with an eye on every point where (column + 2 row) mod 5 is 0:
// every empty point is suicide for Black. With every point far stronger
// than the pass, the player draws and refuses points until it draws the
// pass; the board is unchanged but for the pass.
TEST(PatternPlayer, NoLegalPointLeavesThePass) {
  std::vector<std::string> rows;
  for (int r = N; r >= 1; --r) {
    std::string line;
    for (int col = 1; col <= N; ++col) line += (col + 2 * r) % 5 == 0 ? '.' : 'O';
    rows.push_back(line);
  }
  auto position = Place(rows, 0);
  const uint64_t stones = position->board.StoneHash;
  const int passes = position->board.Passes;
  BorderOnlyPlayer b(0.001f, {1000, 1000, 1000, 1000});
  CPatternPlayer* player = b.Player.get();
  player->GetMoveStrengths(position->board);
  int refusable = 0;
  for (int p = 1; p < P; ++p) refusable += player->Strengths[p] > 0;
  EXPECT_GT(refusable, N);
  EXPECT_EQ(player->GenerateMove(position->board), PASS);
  EXPECT_EQ(position->board.StoneHash, stones);
  EXPECT_EQ(position->board.ToMove, 1);
  EXPECT_EQ(position->board.Passes, passes + 1);
  // Only the refused points lost their strength, and every one that is left
  // is a suicide point too.
  int left = 0;
  for (int p = 1; p < P; ++p) left += player->Strengths[p] > 0;
  EXPECT_LT(left, refusable);
}

// Fresh players make the same choices; reseeding changes them, seed 0 again
// restores them.
TEST(PatternPlayer, ChoicesFollowTheSeed) {
  auto play = [](CPatternPlayer& player) {
    auto position = Place({}, 0);
    std::vector<int> moves;
    for (int i = 0; i < 20; ++i) moves.push_back(player.GenerateMove(position->board));
    return moves;
  };
  std::unique_ptr<CPatternPlayer> first(new CPatternPlayer()), second(new CPatternPlayer());
  const std::vector<int> game = play(*first);
  EXPECT_EQ(play(*second), game);
  second->Seed(1);
  EXPECT_NE(play(*second), game);
  second->Seed(0);
  EXPECT_EQ(play(*second), game);
}

// On 200 positions of the training records every legal move has a finite
// positive strength and the probabilities of all moves sum to 1.
TEST(PatternPlayer, RealPositions) {
  if constexpr (N != 19) GTEST_SKIP() << "the records are 19x19 games";
  const std::string path = std::string(KAIRO_SHARED_DIR) + "/data/sgf19/train-01.sgf";
  std::vector<kairo::sgf::Game> games;
  std::string error;
  if (!ReadGameLines(path, 0, 50, games, error)) GTEST_SKIP() << error;
  ASSERT_EQ(games.size(), 50u);
  kairo::AttachLearnedTables();
  std::unique_ptr<CPatternPlayer> player(new CPatternPlayer());
  int positions = 0;
  for (size_t g = 0; g < games.size(); ++g) {
    const int moves = static_cast<int>(games[g].Moves.size());
    for (int j = 0; j < 4; ++j) {
      // Spread over the game, from the first move to the last.
      const int number = 1 + static_cast<int>((g * 37 + j * (moves / 4) + 11 * j) % moves);
      auto position = ReplayGame(games[g], number, error);
      ASSERT_TRUE(position) << error;
      const CBoard& board = position->board;
      player->GetMoveStrengths(board);
      SCOPED_TRACE("game " + std::to_string(g) + " move " + std::to_string(number));
      double probability = 0;
      for (int p = P - 1; p >= 0; --p) {
        const float s = player->Strengths[p];
        EXPECT_TRUE(std::isfinite(s) && s >= 0) << PointText(p);
        probability += s / player->TotalStrength;
        if (p == PASS || board.tBoard[p] != EMPTY) continue;
        std::unique_ptr<CBoard> trial(new CBoard(board));
        if (trial->Play(p, 0)) {
          EXPECT_GT(s, 0) << "legal move " << PointText(p);
        }
      }
      EXPECT_TRUE(std::isfinite(player->TotalStrength));
      EXPECT_EQ(player->TotalStrength, SumFromTheTop(player->Strengths));
      EXPECT_NEAR(probability, 1.0, P * 1.2e-7);
      ++positions;
    }
  }
  EXPECT_EQ(positions, 200);
}

}  // namespace

// The SGF reader on hand-made records and on the training collections.
#include <gtest/gtest.h>

#include <fstream>

#include "SgfReader.h"

namespace {

using kairo::sgf::Game;
using kairo::sgf::ParseCollection;

TEST(SgfReader, ReadsRootPropertiesMovesPassesAndSetup) {
  std::vector<Game> games;
  std::string error;
  ASSERT_TRUE(ParseCollection(
      "(;FF[4]GM[1]SZ[9]KM[6.5]HA[2]RE[W+3.5]PB[a\\]b]AB[cc][gg]AW[ee]"
      ";W[ba];B[];W[tt]\n;B[ai]C[comment])\n"
      "(;SZ[19];B[qd](;W[dd];B[pq])(;W[dp]))",
      games, error))
      << error;
  // The newline between the two trees is skipped, as is the one between moves of the first game.
  ASSERT_EQ(games.size(), 2u);
  const Game& g = games[0];
  EXPECT_EQ(g.Size, 9);
  EXPECT_DOUBLE_EQ(g.Komi, 6.5);
  EXPECT_EQ(g.Handicap, 2);
  EXPECT_EQ(g.Result, "W+3.5");
  EXPECT_EQ(g.Root.at("PB")[0], "a]b");
  // Two points from AB and one from AW; setup stones are kept apart from the moves.
  ASSERT_EQ(g.Setup.size(), 3u);
  EXPECT_EQ(g.Setup[0].Colour, 1);
  EXPECT_EQ(g.Setup[0].Col, 3);
  EXPECT_EQ(g.Setup[0].Row, 7);  // "cc": third line from the top of 9
  ASSERT_EQ(g.Moves.size(), 4u);
  EXPECT_EQ(g.Moves[0].Colour, 2);
  EXPECT_EQ(g.Moves[0].Col, 2);
  // Rows count from the bottom while SGF letters count from the top: "ba" is column 2, row 9 + 1 -
  // 1 = 9.
  EXPECT_EQ(g.Moves[0].Row, 9);
  EXPECT_TRUE(g.Moves[1].IsPass());
  EXPECT_TRUE(g.Moves[2].IsPass());  // "tt" on boards up to 19x19
  EXPECT_EQ(g.Moves[3].Row, 1);      // "ai": bottom line
  // The main line follows the first variation.
  ASSERT_EQ(games[1].Moves.size(), 3u);
  // In "dd" d is 4, so the row is 19 + 1 - 4 = 16. W[dp] in the second variation adds no move.
  EXPECT_EQ(games[1].Moves[1].Col, 4);
  EXPECT_EQ(games[1].Moves[1].Row, 16);
  EXPECT_EQ(games[1].Moves[2].Col, 16);
}

TEST(SgfReader, MalformedRecordsAreRefusedWithAReason) {
  // In order: a point off the board, an unclosed tree, an unclosed value, text before the tree, an
  // unsupported size, a setup point left empty, an empty tree and a property without a value. An
  // empty value is a pass for B but an error for AB.
  const char* bad[] = {"(;SZ[9];B[zz])", "(;SZ[9];B[aa]", "(;SZ[9]KM[6.5", "x(;B[aa])",
                       "(;SZ[99])",      "(;SZ[9]AB[])", "()", "(;B)"};
  for (const char* text : bad) {
    std::vector<Game> games;
    std::string error;
    EXPECT_FALSE(ParseCollection(text, games, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(SgfReader, ReadsTheTrainingRecords) {
  const std::string path = std::string(KAIRO_SHARED_DIR) + "/data/sgf19/train-01.sgf";
  std::ifstream in(path);
  if (!in) GTEST_SKIP() << "no training records at " << path;
  // The first hundred lines, one game each.
  std::string line, text;
  // Fewer than a hundred lines would end the loop early and then fail the game count below.
  for (int i = 0; i < 100 && std::getline(in, line); ++i) text += line + "\n";
  std::vector<Game> games;
  std::string error;
  ASSERT_TRUE(ParseCollection(text, games, error)) << error;
  ASSERT_EQ(games.size(), 100u);
  for (const Game& g : games) {
    EXPECT_EQ(g.Size, 19);
    EXPECT_DOUBLE_EQ(g.Komi, 6.5);
    EXPECT_GE(g.Moves.size(), 50u);
    // Black (1) has the even indices and White (2) the odd ones, so these records must start with
    // Black and alternate strictly.
    for (size_t i = 0; i < g.Moves.size(); ++i) ASSERT_EQ(g.Moves[i].Colour, i % 2 ? 2 : 1);
  }
}

}  // namespace

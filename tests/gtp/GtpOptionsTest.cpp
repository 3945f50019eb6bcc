// Program options that change how the engine chooses its moves: the opening
// book turned off, and the seed that lets matches between the same programs
// play different games.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CGtpEngine.h"

namespace {

using kairo::gtp::CGtpEngine;

// The answers to lines, given to a fresh interpreter with these options.
std::vector<std::string> Answers(const kairo::gtp::Options& options, const std::vector<std::string>& lines,
                             std::string* log = nullptr) {
  std::ostringstream out, err;
  std::vector<std::string> answers;
  {
    CGtpEngine engine(options, out, err);
    for (const std::string& line : lines) {
      out.str("");
      engine.HandleLine(line);
      answers.push_back(out.str());
    }
  }
  if (log) *log = err.str();
  return answers;
}

TEST(GtpOptions, BookOffSearchesTheEmpty9x9Board) {
  for (const bool book : {true, false}) {
    kairo::gtp::Options options;
    options.Playouts = 200;
    options.Book = book;
    options.LogLevel = 1;
    std::string log;
    const auto answers = Answers(options, {"boardsize 9", "clear_board", "genmove b"}, &log);
    EXPECT_EQ(answers[2][0], '=') << answers[2];
    // The search writes its playout targets to the log; a book move comes first.
    EXPECT_EQ(log.find("AvgPlayouts") == std::string::npos, book) << "book " << book;
  }
}

TEST(GtpOptions, SeedRepeatsItsGameAndOtherSeedsVary) {
  const std::vector<std::string> lines = {"boardsize 9", "clear_board", "genmove b", "genmove w",
                                          "genmove b", "genmove w"};
  auto game = [&](unsigned long long seed) {
    kairo::gtp::Options options;
    options.Playouts = 200;
    options.Seed = seed;
    std::string moves;
    for (const std::string& a : Answers(options, lines)) moves += a;
    return moves;
  };
  EXPECT_EQ(game(1), game(1));
  std::set<std::string> games;
  for (int seed = 1; seed <= 4; ++seed) games.insert(game(seed));
  EXPECT_GT(games.size(), 1u);
  // Match tools pass 31-bit and 64-bit seeds: those repeat and vary too.
  const unsigned long long big[] = {2147483647ULL, 4294967296ULL + 7, 18446744073709551615ULL};
  EXPECT_EQ(game(big[2]), game(big[2]));
  std::set<std::string> bigGames;
  for (unsigned long long seed : big) bigGames.insert(game(seed));
  EXPECT_GT(bigGames.size(), 1u);
}

}  // namespace

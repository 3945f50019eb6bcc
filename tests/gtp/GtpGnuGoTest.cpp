// GNU Go as the oracle of the interpreter: the fixed handicap points, and
// printsgf records of random games read back by GNU Go's loadsgf and by the
// project's SGF reader, which must find the same position.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "CGtpEngine.h"
#include "GtpTestOptions.h"
#include "GtpClient.h"
#include "GtpVertex.h"
#include "SgfReader.h"
#include "TestScale.h"

namespace {

using kairo::testing::GtpClient;

const std::string GnuGo = "/usr/games/gnugo";

// The engine keeps references to out and err, so both are declared before it and outlive it.
struct Session {
  std::ostringstream out, err;
  kairo::gtp::CGtpEngine engine{kairo::testing::GtpTestOptions(), out, err};

  // Returns true for an answer starting with '=' and hands back its text without the status word.
  // "=7 A1 B2" gives "A1 B2"; a bare "=" has no separator and gives an empty string. The stream is
  // emptied first, so that only this command's answer is read.
  bool Send(const std::string& line, std::string* reply = nullptr) {
    out.str("");
    engine.HandleLine(line);
    std::string s = out.str();
    // Drops the two newlines that end an answer. With no output the subtraction wraps, substr
    // clamps it, and the empty string counts as a refusal.
    s = s.substr(0, s.size() - 2);
    const bool ok = !s.empty() && s[0] == '=';
    s.erase(0, s.find_first_of(" \n") == std::string::npos ? s.size() : s.find_first_of(" \n") + 1);
    if (reply) *reply = s;
    return ok;
  }
  // A set, because two engines may list the same points in different orders.
  std::set<std::string> Words(const std::string& line) {
    std::string reply;
    Send(line, &reply);
    std::istringstream in(reply);
    std::set<std::string> words;
    for (std::string w; in >> w;) words.insert(w);
    return words;
  }
};

// Applied to GNU Go's vertices only; the interpreter's replies are compared as they come, so they
// must be upper case already.
std::set<std::string> Upper(const std::vector<std::string>& words) {
  std::set<std::string> s;
  for (std::string w : words) {
    std::transform(w.begin(), w.end(), w.begin(), ::toupper);
    s.insert(w);
  }
  return s;
}

TEST(GtpGnuGo, FixedHandicapPointsAreGnuGos) {
  if (!GtpClient::Runnable(GnuGo)) GTEST_SKIP() << "GNU Go is not installed";
  GtpClient gnugo({GnuGo, "--mode", "gtp"});
  Session kairo;
  for (int size : {9, 13, 19}) {
    for (int stones = 2; stones <= 9; ++stones) {
      // Sent before every count, since fixed_handicap is refused while stones are on the board.
      const std::string setup = "boardsize " + std::to_string(size);
      ASSERT_TRUE(gnugo.Send(setup));
      ASSERT_TRUE(kairo.Send(setup));
      const std::string command = "fixed_handicap " + std::to_string(stones);
      EXPECT_EQ(Upper(gnugo.Words(command)), kairo.Words(command)) << size << "x" << size << " " << command;
    }
  }
}

// Plays a random legal game of the given length through the interpreter.
void PlayRandomGame(Session& s, std::mt19937& random, int size, int moves) {
  for (int m = 0; m < moves; ++m) {
    const std::string colour = m % 2 == 0 ? "b" : "w";
    if (random() % 25 == 0) {
      s.Send("play " + colour + " pass");
      continue;
    }
    // A refused vertex leaves the game as it was, so another can be tried. After 50 refusals the
    // turn is skipped and the game ends up shorter than asked.
    for (int attempt = 0; attempt < 50; ++attempt) {
      const int c = random() % size, r = 1 + random() % size;
      const std::string vertex = std::string(1, kairo::gtp::ColumnLetters[c]) + std::to_string(r);
      if (s.Send("play " + colour + " " + vertex)) break;
    }
  }
}

std::string Board(Session& s) {
  std::string board;
  s.Send("showboard", &board);
  return board;
}

TEST(GtpGnuGo, PrintedRecordsLoadToTheSamePosition) {
  if (!GtpClient::Runnable(GnuGo)) GTEST_SKIP() << "GNU Go is not installed";
  GtpClient gnugo({GnuGo, "--mode", "gtp"});
  // A fixed seed, and plain remainders instead of library distributions, give the same games on
  // every run.
  std::mt19937 random(13);
  const std::string file = ::testing::TempDir() + "kairo-roundtrip.sgf";
  const int games = kairo::testing::Scaled(12, 200);
  for (int g = 0; g < games; ++g) {
    const int size = (int[]){9, 13, 19}[g % 3];
    Session kairo;
    kairo.Send("boardsize " + std::to_string(size));
    kairo.Send("komi " + std::to_string(g % 8) + ".5");
    // Handicaps run from 2 to 8 stones: game 5 is 19x19 with 2 + 5 = 7.
    if (g % 4 == 1) kairo.Send("fixed_handicap " + std::to_string(2 + g % 7));
    if (g % 4 == 3) kairo.Send("set_free_handicap A1 B1 " + std::string(g % 8 == 3 ? "C1" : "C2"));
    // On 9x9 this asks for 20 to 181 turns, which can exceed the 81 points, so captures and
    // replayed points get into the records.
    PlayRandomGame(kairo, random, size, 20 + static_cast<int>(random() % (size * size * 2)));
    ASSERT_TRUE(kairo.Send("printsgf " + file));
    const std::set<std::string> black = kairo.Words("list_stones black"),
                                white = kairo.Words("list_stones white");

    // GNU Go's reading.
    std::string toMove;
    ASSERT_TRUE(gnugo.Send("loadsgf " + file, &toMove)) << file;
    EXPECT_EQ(black, Upper(gnugo.Words("list_stones black"))) << "game " << g;
    EXPECT_EQ(white, Upper(gnugo.Words("list_stones white"))) << "game " << g;

    // The project's reader, and our own loadsgf of it.
    std::vector<kairo::sgf::Game> records;
    std::string error;
    ASSERT_TRUE(kairo::sgf::ReadFile(file, records, error)) << error;
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(size, records[0].Size);
    // A fresh session, so that size, komi and stones can come only from the file.
    Session again;
    std::string ourToMove;
    ASSERT_TRUE(again.Send("loadsgf " + file, &ourToMove));
    EXPECT_EQ(toMove, ourToMove) << "game " << g;
    EXPECT_EQ(Board(kairo), Board(again)) << "game " << g;
  }
}

}  // namespace

// Scores and formal territory checked against GNU Go over GTP: area scores of
// finished random games, and the dead stones of finished GNU Go self-play
// games against what the formal-territory analysis calls settled.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CFormalTerritory.h"
#include "DiagramBoard.h"
#include "GtpClient.h"
#include "Score.h"

namespace {

using namespace KR_NS;
using gtp_testing::GtpClient;

const char* const GnuGoPath = "/usr/games/gnugo";

bool Heavy() {
  const char* h = std::getenv("KAIRO_HEAVY");
  return h && *h && std::string(h) != "0";
}

std::string Vertex(int p) { return p == PASS ? "pass" : PointText(p); }

// Point of a GTP vertex ("D4", "pass"), or -1 when it is neither.
int ParseVertex(const std::string& v) {
  return v == "pass" || v == "PASS" ? PASS : PointOfText(v);
}

std::vector<int> ParseVertexList(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> points;
  std::string v;
  while (in >> v) points.push_back(ParseVertex(v));
  return points;
}

// Half points from Black's view of a GTP score ("B+3.5", "W+12.0", "0").
int ParseScore(const std::string& s) {
  if (s == "0") return 0;
  int sign = s[0] == 'B' ? 1 : -1;
  return sign * static_cast<int>(std::lround(2 * std::stod(s.substr(2))));
}

struct Game {
  std::unique_ptr<History> history = std::make_unique<History>();
  std::unique_ptr<CBoard> board = std::make_unique<CBoard>();
  std::vector<int> moves;
  Game() { board->AttachHistory(history.get()); }
};

// Both sides play uniformly random legal moves, never into their own
// single-point eyes, until two passes in a row.
void PlayRandomGame(Game& g, std::mt19937& rng) {
  CBoard& b = *g.board;
  std::vector<int> candidates;
  for (int passes = 0; passes < 2;) {
    int own = ColourOfSide(b.ToMove);
    candidates.clear();
    for (int p = P - 1; p >= 0; --p)
      if (OnBoard(p) && b.tBoard[p] == EMPTY && Owner(b, p) != own) candidates.push_back(p);
    int move = PASS;
    while (!candidates.empty()) {
      size_t i = std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(rng);
      if (b.Play(candidates[i], 0)) {
        move = candidates[i];
        break;
      }
      candidates[i] = candidates.back();
      candidates.pop_back();
    }
    if (move == PASS) b.Play(PASS, 0);
    g.moves.push_back(move);
    passes = move == PASS ? passes + 1 : 0;
  }
}

std::vector<std::string> GnuGoArgs(int seed) {
  return {GnuGoPath, "--mode", "gtp", "--chinese-rules", "--level", "1",
          "--seed", std::to_string(seed)};
}

// Starts a game of our size in GNU Go with komi in half points.
void NewGnuGoGame(GtpClient& gnugo, int komi) {
  std::string r;
  ASSERT_TRUE(gnugo.Send("boardsize " + std::to_string(N), &r)) << r;
  ASSERT_TRUE(gnugo.Send("clear_board", &r)) << r;
  std::ostringstream k;
  k << "komi " << komi * 0.5;
  ASSERT_TRUE(gnugo.Send(k.str(), &r)) << r;
}

// Stones of a settled point's owner must not be dead, and stones of the
// other colour on it must be. Returns the number of settled points.
int CheckSettledPoints(const CBoard& b, const std::string& deadList) {
  std::vector<int> deadPoints = ParseVertexList(deadList);
  std::set<int> dead(deadPoints.begin(), deadPoints.end());
  auto ft = std::make_unique<CFormalTerritory>(b);
  ft->Run();
  int settled = 0;
  for (int p = 0; p < P; ++p) {
    int t = ft->Territory[p];
    if (t == 0) continue;
    ++settled;
    int c = b.tBoard[p];
    if (c == t) {
      EXPECT_EQ(dead.count(p), 0u) << PointText(p) << " is settled and dead";
    } else if (c == Opponent(t)) {
      EXPECT_EQ(dead.count(p), 1u) << PointText(p) << " lives in settled territory";
    }
  }
  return settled;
}

TEST(GnuGoOracle, AreaScoreOfFinishedRandomGames) {
  if (access(GnuGoPath, X_OK) != 0) GTEST_SKIP() << "no " << GnuGoPath;
  // About half the finished random games end with a stone in atari that
  // the repetition rule saves and GNU Go calls dead; those are not scored.
  const int wanted = Heavy() ? 400 : 24, maxGames = 8 * wanted;
  GtpClient gnugo(GnuGoArgs(1));
  ASSERT_TRUE(gnugo.Running());
  std::mt19937 rng(20240 + N);
  int compared = 0, settled = 0;
  auto start = std::chrono::steady_clock::now();
  int games = 0;
  for (; compared < wanted && games < maxGames; ++games) {
    SCOPED_TRACE("game " + std::to_string(games));
    Game g;
    g.board->Komi = games % 16;  // even and odd komi, draws included
    PlayRandomGame(g, rng);
    NewGnuGoGame(gnugo, g.board->Komi);
    std::string r;
    for (size_t i = 0; i < g.moves.size(); ++i) {
      std::string colour = i % 2 == 0 ? "black " : "white ";
      ASSERT_TRUE(gnugo.Send("play " + colour + Vertex(g.moves[i]), &r))
          << "move " << i << " " << Vertex(g.moves[i]) << ": " << r;
    }
    ASSERT_TRUE(gnugo.Send("final_status_list dead", &r)) << r;
    settled += CheckSettledPoints(*g.board, r);
    if (!r.empty()) continue;
    ASSERT_TRUE(gnugo.Send("final_score", &r)) << r;
    EXPECT_EQ(AreaScore(*g.board), ParseScore(r)) << r << " after " << g.moves.size() << " moves";
    ++compared;
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d of %d random games compared with GNU Go, %d settled points, %.1f s\n", compared,
              games, settled, seconds);
  EXPECT_EQ(compared, wanted);
}

// GNU Go plays both sides; returns false when the game did not finish.
bool PlaySelfPlayGame(GtpClient& gnugo, Game& g) {
  std::string r;
  int passes = 0;
  for (int i = 0; passes < 2 && i < 3 * A; ++i) {
    std::string colour = g.board->ToMove == 0 ? "black" : "white";
    if (!gnugo.Send("genmove " + colour, &r)) return false;
    if (r == "resign" || r == "RESIGN") return false;
    int move = ParseVertex(r);
    if (move < 0) return false;
    EXPECT_TRUE(g.board->Play(move, AllowRepetition)) << "GNU Go's " << r << " refused";
    g.moves.push_back(move);
    passes = move == PASS ? passes + 1 : 0;
  }
  return passes == 2;
}

TEST(GnuGoOracle, FormalTerritoryHoldsNoDeadStoneOfItsOwner) {
  if (access(GnuGoPath, X_OK) != 0) GTEST_SKIP() << "no " << GnuGoPath;
  if (N == 19) GTEST_SKIP() << "self-play games on 19x19 take too long";
  const int games = (Heavy() ? 10 : 1) * (N == 9 ? 3 : 1);
  auto start = std::chrono::steady_clock::now();
  int settled = 0;
  for (int n = 0; n < games; ++n) {
    SCOPED_TRACE("game " + std::to_string(n));
    GtpClient gnugo(GnuGoArgs(100 + n));
    ASSERT_TRUE(gnugo.Running());
    Game g;
    g.board->Komi = 13;
    NewGnuGoGame(gnugo, g.board->Komi);
    if (!PlaySelfPlayGame(gnugo, g)) continue;
    std::string r;
    ASSERT_TRUE(gnugo.Send("final_status_list dead", &r)) << r;
    settled += CheckSettledPoints(*g.board, r);
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d self-play games, %d settled points, %.1f s\n", games, settled, seconds);
}

}  // namespace

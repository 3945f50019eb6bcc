// Scores and formal territory checked against GNU Go over GTP: the area
// scores of finished random games, and GNU Go's dead stones at the end of
// random games and of its own self-play games against every point that the
// formal-territory analysis settled during the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "playout/CFormalTerritory.h"
#include "DiagramBoard.h"
#include "GnuGoVertex.h"
#include "GtpClient.h"
#include "board/Score.h"
#include "TestScale.h"

namespace {

using namespace KR_NS;
using kairo::testing::GtpClient;
using kairo::testing::Scaled;
using namespace KR_NS::gtp;

struct Game {
  std::unique_ptr<KR_NS::testing::TestBoard> t = KR_NS::testing::TestBoard::Make();
  CBoard* board = &t->board;
  std::vector<int> moves;
};

// What the formal-territory analysis settles over a game. A point keeps the
// owner it was first given, and a stone found unconditionally alive stays on
// the board; the first breach of either is kept in violation.
struct Claims {
  std::vector<int> owner = std::vector<int>(P, 0);
  std::vector<bool> safe = std::vector<bool>(P, false);
  int settled = 0;
  std::string violation;

  void Analyse(const CBoard& b, int moveNumber) {
    auto ft = std::make_unique<CFormalTerritory>(b);
    for (int v : {BLACK, WHITE}) {
      ft->FindSafeBlocks(v);
      for (int p = 0; p < P; ++p)
        if (ft->Territory[p] == v && b.tBoard[p] == v) safe[p] = true;
      ft->ExtendTerritory(v);
    }
    for (int p = 0; p < P; ++p) {
      int t = ft->Territory[p];
      if (t != 0 && owner[p] == 0) {
        owner[p] = t;
        ++settled;
      }
      if (t != 0 && t != owner[p]) Breach(PointText(p) + " changed owner", moveNumber);
      if (safe[p] && b.tBoard[p] != owner[p]) Breach(PointText(p) + " was safe", moveNumber);
    }
  }

  void Breach(const std::string& what, int moveNumber) {
    if (violation.empty()) violation = what + " at move " + std::to_string(moveNumber);
  }

  // At the end: a settled point's owner has no dead stone on it, and a stone
  // of the other colour there is dead.
  void CheckAgainstDeadList(const CBoard& b, const std::string& deadList) const {
    std::vector<int> deadPoints = ParseVertexList(deadList);
    std::set<int> dead(deadPoints.begin(), deadPoints.end());
    for (int p = 0; p < P; ++p) {
      int t = owner[p], c = b.tBoard[p];
      if (t == 0) continue;
      if (c == t) {
        EXPECT_EQ(dead.count(p), 0u) << PointText(p) << " is settled and dead";
      } else if (c == Opponent(t)) {
        EXPECT_EQ(dead.count(p), 1u) << PointText(p) << " lives in settled territory";
      }
    }
  }
};

// Both sides play uniformly random legal moves, never into their own
// single-point eyes, until two passes in a row. The position is analysed
// after every period-th move and at the end.
void PlayRandomGame(Game& g, std::mt19937& rng, Claims& claims, int period) {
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
    if (g.moves.size() % period == 0) claims.Analyse(b, static_cast<int>(g.moves.size()));
  }
  claims.Analyse(b, static_cast<int>(g.moves.size()));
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

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(GnuGoOracle, FinishedRandomGames) {
  if (!GtpClient::Runnable(GnuGoPath)) GTEST_SKIP() << "no " << GnuGoPath;
  // About half the finished random games end with a stone in atari that the
  // repetition rule saves and GNU Go calls dead; those are not scored.
  const int wanted = N == 19 ? Scaled(12, 200) : Scaled(24, 400), maxGames = 8 * wanted;
  const int period = N == 19 ? 16 : 4;  // analyses per game, against GNU Go's time
  GtpClient gnugo(GnuGoArgs(1));
  ASSERT_TRUE(gnugo.Alive());
  std::mt19937 rng(20240 + N);
  int games = 0, compared = 0, settled = 0;
  auto start = std::chrono::steady_clock::now();
  for (; compared < wanted && games < maxGames; ++games) {
    SCOPED_TRACE("game " + std::to_string(games));
    Game g;
    g.board->Komi = games % 16;  // even and odd komi, draws included
    Claims claims;
    PlayRandomGame(g, rng, claims, period);
    EXPECT_EQ(claims.violation, "");
    settled += claims.settled;
    NewGnuGoGame(gnugo, g.board->Komi);
    std::string r;
    for (size_t i = 0; i < g.moves.size(); ++i) {
      std::string colour = i % 2 == 0 ? "black " : "white ";
      ASSERT_TRUE(gnugo.Send("play " + colour + Vertex(g.moves[i]), &r))
          << "move " << i << " " << Vertex(g.moves[i]) << ": " << r;
    }
    ASSERT_TRUE(gnugo.Send("final_status_list dead", &r)) << r;
    claims.CheckAgainstDeadList(*g.board, r);
    if (!r.empty()) continue;
    ASSERT_TRUE(gnugo.Send("final_score", &r)) << r;
    EXPECT_EQ(AreaScore(*g.board), ParseScore(r)) << r << " after " << g.moves.size() << " moves";
    ++compared;
  }
  std::printf("%d of %d random games scored by GNU Go, %d points settled, %.1f s\n", compared,
              games, settled, SecondsSince(start));
  EXPECT_EQ(compared, wanted);
}

// GNU Go plays both sides until two passes in a row; the position is
// analysed after every move. Returns false when the game did not finish.
bool PlaySelfPlayGame(GtpClient& gnugo, Game& g, Claims& claims) {
  CBoard& b = *g.board;
  std::string r;
  int passes = 0;
  for (int i = 0; passes < 2 && i < 3 * A; ++i) {
    std::string colour = b.ToMove == 0 ? "black" : "white";
    if (!gnugo.Send("genmove " + colour, &r)) return false;
    int move = ParseVertex(r);
    if (move < 0) return false;  // a resignation
    EXPECT_TRUE(b.Play(move, AllowRepetition)) << "GNU Go's " << r << " refused";
    g.moves.push_back(move);
    passes = move == PASS ? passes + 1 : 0;
    claims.Analyse(b, i + 1);
  }
  return passes == 2;
}

TEST(GnuGoOracle, SelfPlayGames) {
  if (!GtpClient::Runnable(GnuGoPath)) GTEST_SKIP() << "no " << GnuGoPath;
  if (N == 19) GTEST_SKIP() << "self-play games on 19x19 take too long";
  const int games = N == 9 ? Scaled(2, 20) : Scaled(1, 10);
  auto start = std::chrono::steady_clock::now();
  int finished = 0, settled = 0;
  for (int n = 0; n < games; ++n) {
    SCOPED_TRACE("game " + std::to_string(n));
    GtpClient gnugo(GnuGoArgs(100 + n));
    ASSERT_TRUE(gnugo.Alive());
    Game g;
    g.board->Komi = 13;
    NewGnuGoGame(gnugo, g.board->Komi);
    Claims claims;
    bool done = PlaySelfPlayGame(gnugo, g, claims);
    EXPECT_EQ(claims.violation, "");
    if (!done) continue;
    ++finished;
    settled += claims.settled;
    std::string r;
    ASSERT_TRUE(gnugo.Send("final_status_list dead", &r)) << r;
    claims.CheckAgainstDeadList(*g.board, r);
  }
  std::printf("%d of %d self-play games finished, %d points settled, %.1f s\n", finished, games,
              settled, SecondsSince(start));
  EXPECT_GT(finished, 0);
}

}  // namespace

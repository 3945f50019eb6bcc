// Our own playouts played to the end, then scored by GNU Go: wherever GNU Go
// finds no dead stone and no seki, its Chinese-rules score must equal our
// area score.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "playout/CRandomPlayer.h"
#include "GnuGoVertex.h"
#include "GtpClient.h"
#include "board/Score.h"
#include "TestScale.h"

namespace {

using namespace KR_NS;

// Whether every empty point is a single-point eye (Owner not 0) or neutral
// (touching stones of both colours): then the per-point rule is the whole
// area count. A larger region enclosed by one colour counts for it in GNU
// Go's score and nowhere in ours.
bool EveryEmptyPointIsAnEyeOrNeutral(const CBoard& b) {
  for (int p = 0; p < P; ++p) {
    if (!OnBoard(p) || b.tBoard[p] != EMPTY || Owner(b, p) != 0) continue;
    int seen = 0;
    for (int d : Dir4) seen |= b.tBoard[p + d];
    if ((seen & (BLACK | WHITE)) != (BLACK | WHITE)) return false;
  }
  return true;
}
using kairo::testing::GtpClient;
using namespace KR_NS::gtp;

TEST(PlayoutScoreOracle, GnuGoAgreesWithTheAreaScoreOfFinishedPlayouts) {
  if (!GtpClient::Runnable(GnuGoPath)) GTEST_SKIP() << "no " << GnuGoPath;
  const int playouts = kairo::testing::Scaled(N == 9 ? 120 : N == 13 ? 48 : 24, 300);
  GtpClient gnugo({GnuGoPath, "--mode", "gtp", "--chinese-rules"});
  ASSERT_TRUE(gnugo.Alive());
  auto t = KR_NS::testing::TestBoard::Make();
  CBoard& b = t->board;
  auto player = std::make_unique<CRandomPlayer>();
  int compared = 0, withDead = 0, withSeki = 0, regions = 0;
  for (int i = 0; i < playouts; ++i) {
    SCOPED_TRACE("playout " + std::to_string(i));
    b.Clear();
    b.Komi = i % 16;  // even and odd komi, draws included
    std::vector<int> moves;
    // One player for all playouts: its generator makes every game different.
    while (b.Passes < 3) moves.push_back(player->GenerateMove(b));
    if (!EveryEmptyPointIsAnEyeOrNeutral(b)) {
      ++regions;
      continue;
    }
    std::string r;
    ASSERT_TRUE(gnugo.Send("boardsize " + std::to_string(N), &r)) << r;
    ASSERT_TRUE(gnugo.Send("clear_board", &r)) << r;
    ASSERT_TRUE(gnugo.Send("komi " + std::to_string(b.Komi * 0.5), &r)) << r;
    for (size_t m = 0; m < moves.size(); ++m) {
      const std::string colour = m % 2 == 0 ? "black " : "white ";
      ASSERT_TRUE(gnugo.Send("play " + colour + Vertex(moves[m]), &r))
          << "move " << m << " " << Vertex(moves[m]) << ": " << r;
    }
    ASSERT_TRUE(gnugo.Send("final_status_list dead", &r)) << r;
    if (!r.empty()) {
      ++withDead;
      continue;
    }
    // GNU Go counts the eyes of groups in seki as neutral; the area rule here
    // counts every single-point eye for its owner.
    ASSERT_TRUE(gnugo.Send("final_status_list seki", &r)) << r;
    if (!r.empty()) {
      ++withSeki;
      continue;
    }
    ASSERT_TRUE(gnugo.Send("final_score", &r)) << r;
    EXPECT_EQ(AreaScore(b), ParseScore(r)) << r << " after " << moves.size() << " moves";
    ++compared;
  }
  std::printf("%d of %d finished playouts scored by GNU Go (left out: %d with dead stones, %d with "
              "seki, %d with an enclosed region of several points)\n",
              compared, playouts, withDead, withSeki, regions);
  EXPECT_GT(compared, playouts / 2);
}

}  // namespace

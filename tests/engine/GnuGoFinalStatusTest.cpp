// Final status against GNU Go: it plays itself to two passes (seeded, at
// several levels), then our dead stones (the territory player's, and the
// program's final-status judge's) are compared with its
// final_status_list dead and our area score with its final_score under
// Chinese rules. KAIRO_HEAVY=1 plays hundreds of games on several threads
// (KAIRO_GNUGO_GAMES and KAIRO_GNUGO_THREADS set how many, and
// KAIRO_GNUGO_FIRST_SEED the first game's seed, 1000 unless set).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BoardFixture.h"
#include "FinalStatusJudgeSize.h"
#include "territory/CTerritoryPlayer.h"
#include "GameReplay.h"
#include "GnuGoVertex.h"
#include "GtpClient.h"
#include "TestScale.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::gtp;
using kairo::testing::GtpClient;
using kairo::testing::Heavy;
using kairo::testing::Scaled;

struct GameResult {
  bool finished = false;
  bool sameDead = false;
  bool sameScore = false;
  bool judgeSameDead = false;   // the program's judge
  bool judgeSameScore = false;
  double judgeSeconds = 0;      // the judge's processor time
  std::string text;  // what differs, for the failure message
};

// One self-play game of GNU Go at level with seed, komi 6.5, after the given
// opening moves (alternating, Black first).
GameResult PlayAndCompare(int seed, int level, const std::vector<int>& opening = {}) {
  GameResult result;
  GtpClient gnugo({GnuGoPath, "--mode", "gtp", "--chinese-rules", "--level",
                   std::to_string(level), "--seed", std::to_string(seed)});
  std::string r;
  if (!gnugo.Send("boardsize " + std::to_string(N)) || !gnugo.Send("clear_board") ||
      !gnugo.Send("komi 6.5")) {
    result.text = "GNU Go did not start a game";
    return result;
  }
  auto t = KR_NS::testing::TestBoard::Make();
  CBoard& b = t->board;
  b.Komi = 13;
  for (int move : opening) {
    const std::string colour = b.ToMove == 0 ? "black " : "white ";
    if (!b.Play(move, AllowRepetition) || !gnugo.Send("play " + colour + Vertex(move), &r)) {
      result.text = "opening move " + Vertex(move) + " refused";
      return result;
    }
  }
  int passes = 0;
  for (int i = 0; passes < 2 && i < 3 * A; ++i) {
    if (!gnugo.Send(std::string("genmove ") + (b.ToMove == 0 ? "black" : "white"), &r)) return result;
    const int move = ParseVertex(r);
    if (move < 0) return result;  // resigned
    if (!b.Play(move, AllowRepetition)) {
      result.text = "GNU Go's " + r + " refused";
      return result;
    }
    passes = move == PASS ? passes + 1 : 0;
  }
  if (passes < 2) return result;
  result.finished = true;

  auto player = std::make_unique<CTerritoryPlayer>();
  int status[P];
  const int score = player->ComputeFinalStatus(b, status);
  std::set<int> ours, theirs;
  for (int p = 0; p < P; ++p)
    if ((b.tBoard[p] == BLACK && status[p] == WhiteArea) ||
        (b.tBoard[p] == WHITE && status[p] == BlackArea))
      ours.insert(p);
  if (!gnugo.Send("final_status_list dead", &r)) return result;
  for (int p : ParseVertexList(r)) theirs.insert(p);
  result.sameDead = ours == theirs;
  CFinalStatusJudge judge;
  kairo::judge::Options options;
  options.AreaScoring = true;
  kairo::judge::Verdict verdict;
  judge.Judge(b, options, verdict);
  result.judgeSeconds = verdict.ProcessorSeconds;
  const std::set<int> judged(verdict.Dead.begin(), verdict.Dead.end());
  result.judgeSameDead = judged == theirs;
  if (!gnugo.Send("final_score", &r)) return result;
  result.sameScore = ParseScore(r) == score;
  result.judgeSameScore = ParseScore(r) == verdict.Score;
  std::ostringstream text;
  text << "seed " << seed << " level " << level << ": ";
  if (!result.judgeSameDead) {
    text << "dead by the judge";
    for (int p : judged) text << " " << PointText(p);
    text << ", GNU Go's";
    for (int p : theirs) text << " " << PointText(p);
    text << " (judge's score " << verdict.Score * 0.5 << "); ";
  }
  if (!result.sameDead) {
    text << "dead ours";
    for (int p : ours) text << " " << PointText(p);
    text << ", GNU Go's";
    for (int p : theirs) text << " " << PointText(p);
    text << "; ";
  }
  text << "score ours " << score * 0.5 << ", GNU Go's " << r;
  result.text = text.str();
  return result;
}

TEST(GnuGoFinalStatus, SelfPlayGames) {
  if (!GtpClient::Runnable(GnuGoPath)) GTEST_SKIP() << "no " << GnuGoPath;
  // 19x19 games take GNU Go about half a minute even at level 0, and
  // higher levels take several times longer.
  int games = N == 9 ? Scaled(3, 400) : N == 13 ? Scaled(1, 200) : Scaled(1, 100);
  // A heavy run's games and threads may be set: KAIRO_GNUGO_GAMES,
  // KAIRO_GNUGO_THREADS (one core each).
  const char* gamesText = std::getenv("KAIRO_GNUGO_GAMES");
  const char* threadsText = std::getenv("KAIRO_GNUGO_THREADS");
  const char* seedText = std::getenv("KAIRO_GNUGO_FIRST_SEED");
  if (Heavy() && gamesText && std::atoi(gamesText) > 0) games = std::atoi(gamesText);
  const int firstSeed = Heavy() && seedText && std::atoi(seedText) > 0 ? std::atoi(seedText) : 1000;
  std::vector<int> levels = {0};
  if (Heavy()) levels = N == 9 ? std::vector<int>{0, 1, 4, 8} : N == 13 ? std::vector<int>{0, 1, 3}
                                                                       : std::vector<int>{0, 1};
  int threads = Heavy() ? 6 : 1;
  if (Heavy() && threadsText && std::atoi(threadsText) > 0)
    threads = std::min(64, std::atoi(threadsText));
  std::atomic<int> next{0};
  std::mutex mutex;
  std::vector<GameResult> results;
  // A 19x19 game from the empty board takes GNU Go about half a minute, so
  // the light run lets it finish the endgame of a recorded game (329 moves,
  // counted) from move 250 instead.
  std::vector<int> opening;
  if (N == 19 && !Heavy()) {
    std::vector<kairo::sgf::Game> records;
    std::string error;
    if (ReadGameLines(KAIRO_SHARED_DIR "/data/sgf19/train-01.sgf", 1, 1, records, error) &&
        records.size() == 1 && records[0].Moves.size() > 250) {
      for (int i = 0; i < 250; ++i) {
        const kairo::sgf::Stone& stone = records[0].Moves[i];
        if (stone.Colour - 1 != i % 2) break;
        opening.push_back(MovePoint(stone));
      }
    }
  }
  auto start = std::chrono::steady_clock::now();
  auto work = [&] {
    for (int n; (n = next++) < games;) {
      GameResult r = PlayAndCompare(firstSeed + n, levels[n % levels.size()], opening);
      std::lock_guard<std::mutex> lock(mutex);
      results.push_back(r);
      // Progress of a long run, one line per game.
      if (Heavy())
        std::printf("game %d: %s%s\n", n, r.finished ? "" : "unfinished ",
                    r.finished && r.sameDead ? "same dead stones" : "");
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back(work);
  for (std::thread& th : pool) th.join();

  int finished = 0, sameDead = 0, sameScore = 0, judgeSameDead = 0, judgeSameScore = 0;
  double judgeTotal = 0, judgeMost = 0;
  for (const GameResult& r : results) {
    if (!r.finished) continue;
    ++finished;
    sameDead += r.sameDead;
    sameScore += r.sameScore;
    judgeSameDead += r.judgeSameDead;
    judgeSameScore += r.judgeSameScore;
    judgeTotal += r.judgeSeconds;
    judgeMost = std::max(judgeMost, r.judgeSeconds);
    if (!r.sameDead || !r.sameScore || !r.judgeSameDead) std::printf("  %s\n", r.text.c_str());
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%dx%d: %d of %d games finished; identical dead stones %d (%.1f%%), same area "
              "score %d (%.1f%%); %.0f s\n",
              N, N, finished, games, sameDead, finished ? 100.0 * sameDead / finished : 0.0,
              sameScore, finished ? 100.0 * sameScore / finished : 0.0, seconds);
  std::printf("%dx%d judge: identical dead stones %d (%.1f%%), same area score %d (%.1f%%); "
              "processor time per position: mean %.3f s, most %.4f s\n",
              N, N, judgeSameDead, finished ? 100.0 * judgeSameDead / finished : 0.0,
              judgeSameScore, finished ? 100.0 * judgeSameScore / finished : 0.0,
              finished ? judgeTotal / finished : 0.0, judgeMost);
  ASSERT_GT(finished, 0);
  // A few games by default: most must agree; the heavy run aims at 95%.
  EXPECT_GE(sameDead, Heavy() ? finished * 90 / 100 : finished / 2);
  EXPECT_GE(judgeSameDead, Heavy() ? finished * 90 / 100 : finished / 2);
}

}  // namespace

// The search driver: stopping rules, weakened play, the top-up of a root
// without a search, resignation and the search log.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "CMCSearchPlayer.h"
#include "TimeBudget.h"

namespace KR_NS {
namespace {

using testing::At;
using testing::TestBoard;

constexpr TimeControl NoClock{0, 300, 0, 0};
constexpr tsit NoSituation{0, 1};

// A player whose log is kept, with a search of a given budget prepared as
// KR_SelectMove prepares it.
struct SearchFixture {
  std::unique_ptr<CMCSearchPlayer> player = std::make_unique<CMCSearchPlayer>();
  std::ostringstream log;
  SearchFixture() { player->Log.AttachStream(&log); }

  void Budget(int playouts, const CBoard& board) {
    player->PlayoutBudget = playouts;
    player->PlayoutBudgetOn = playouts != 0;
    player->PlayoutsLeft = PlanPlayoutsLeft(playouts, board);
  }
  int Think(CBoard& board, TimeControl control = NoClock, tsit situation = NoSituation,
            const std::atomic<bool>* stop = nullptr) {
    return player->Think(board, control, situation, true, stop);
  }
  // The number after "name = " in the log's last such line, -1 without one.
  long long Logged(const std::string& name) const {
    const std::string text = log.str(), key = "\n" + name + " = ";
    const size_t at = text.rfind(key);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + key.size());
  }
  bool LoggedLine(const std::string& line) const {
    return log.str().find("\n" + line + "\n") != std::string::npos;
  }
};

// A board off the opening book: two stones in opposite corners.
std::unique_ptr<TestBoard> OpenPosition() {
  auto b = TestBoard::Make();
  b->board.Play(Point(N, N), 0);
  b->board.Play(Point(1, 1), 0);
  return b;
}

// All black but two single-point eyes: one black string, nothing to play
// but the pass for either side (Black's eyes are pruned, White's points are
// suicide). Black owns the board.
std::unique_ptr<TestBoard> PassOnly(int toMove) {
  auto b = TestBoard::Make();
  for (int p = P - 1; p > 0; --p) {
    if (!OnBoard(p) || p == Point(2, 2) || p == Point(N - 1, N - 1)) continue;
    if (b->board.ToMove != 0) b->board.Play(PASS, 0);
    EXPECT_EQ(b->board.Play(p, AllowRepetition), p);
  }
  if (b->board.ToMove != toMove) b->board.Play(PASS, 0);
  b->board.Passes = 0;
  return b;
}

TEST(SearchPlayer, StoppingRuleNames) {
  struct Case {
    const char* name;
    int playouts;
    TimeControl control;
    tsit situation;
    std::vector<std::string> rules;
  } cases[] = {
      {"playout budget", 20000, NoClock, NoSituation, {"MaxPlayouts", "AvgPlayouts"}},
      {"fixed time per move", 0, {2, 0, 1, 1}, {0, 1}, {"MaxTime", "AvgTime / 2"}},
      {"sudden death", 0, {1, 4, 0, 0}, {4, 0}, {"MaxTime", "AvgTime / 2", "AvgTime"}},
  };
  for (const Case& c : cases) {
    SearchFixture f;
    auto b = OpenPosition();
    f.Budget(c.playouts, b->board);
    const int move = f.Think(b->board, c.control, c.situation);
    EXPECT_GT(move, 0) << c.name;
    const std::string rule = f.player->LastStopRule;
    EXPECT_NE(std::find(c.rules.begin(), c.rules.end(), rule), c.rules.end())
        << c.name << ": " << rule;
    EXPECT_TRUE(f.LoggedLine(rule)) << c.name;
    if (c.playouts) {
      // Whole batches of 250 up to the average or the maximum budget.
      const PlayoutTargets t = ComputePlayoutTargets(PlanPlayoutsLeft(c.playouts, b->board), 0);
      const long long done = f.Logged("Playouts");
      EXPECT_GE(done, rule == "MaxPlayouts" ? t.Maximum : t.Average) << c.name;
      EXPECT_LT(done, t.Maximum + 250) << c.name;
    }
  }
}

TEST(SearchPlayer, StopFlagEndsTheSearchAfterTheFirstBatch) {
  SearchFixture f;
  auto b = OpenPosition();
  f.Budget(0, b->board);
  std::atomic<bool> stop{true};
  const int move = f.Think(b->board, {2, 0, 30, 1}, {0, 1}, &stop);
  EXPECT_STREQ(f.player->LastStopRule, "Interrupted");
  EXPECT_EQ(f.Logged("Playouts"), 250);
  EXPECT_GT(move, 0);  // still chosen from the statistics
}

TEST(SearchPlayer, NoPlayoutsLeftIsAnEmergency) {
  SearchFixture f;
  auto b = OpenPosition();
  f.Budget(5000, b->board);
  f.player->PlayoutsLeft = 0;
  f.Think(b->board);
  EXPECT_STREQ(f.player->LastStopRule, "Emergency");
  EXPECT_TRUE(f.LoggedLine("Playout emergency"));
  EXPECT_EQ(f.Logged("Playouts"), 50);
}

TEST(SearchPlayer, NoiseMagnitudeOfTinyBudgets) {
  for (int budget : {1, 100, 101}) {
    SearchFixture f;
    auto b = OpenPosition();
    f.Budget(budget, b->board);
    f.Think(b->board);
    const long long playouts = f.Logged("Playouts");
    ASSERT_GT(playouts, 0) << budget;
    // A fresh tree: the root's Games at the choice are the search's playouts.
    const long long expected = budget <= 100 ? (101 - budget) * playouts / 100 + 1 : -1;
    EXPECT_EQ(f.Logged("NoiseMagnitude"), expected) << budget;
  }
}

TEST(SearchPlayer, PassOnlyRootIsToppedUpThenPassesOrResigns) {
  struct Case {
    int toMove, threads, threshold, answer;
  } cases[] = {
      {0, 1, 80, PASS}, {0, 3, 80, PASS},  // Black owns the board
      {1, 1, 80, -1},   {1, 2, 101, PASS},  // White has lost: resigns only at 80
  };
  for (const Case& c : cases) {
    SearchFixture f;
    auto b = PassOnly(c.toMove);
    f.player->Threads.SetThreadCount(c.threads);
    f.player->ResignThreshold = c.threshold;
    f.Budget(0, b->board);
    const int toMoveBefore = b->board.ToMove;
    EXPECT_EQ(f.Think(b->board), c.answer) << c.toMove << " " << c.threshold;
    // No search ran: no startup lines, no stopping rule.
    EXPECT_EQ(f.log.str().find("Startup time"), std::string::npos);
    EXPECT_STREQ(f.player->LastStopRule, "");
    if (c.answer == PASS) {
      EXPECT_NE(b->board.ToMove, toMoveBefore);  // the pass was played on the board
    }
    RootAnalysis a = f.player->RootCandidates();
    EXPECT_EQ(a.RootGames, 100 * c.threads);
    ASSERT_EQ(a.Candidates.size(), 1u);
    EXPECT_EQ(a.Candidates[0].Move, PASS);
  }
}

}  // namespace
}  // namespace KR_NS

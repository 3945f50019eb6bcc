// The search driver: stopping rules, weakened play, the top-up of a root
// without a search, resignation and the search log.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BoardFixture.h"
#include "search/CMCSearchPlayer.h"
#include "search/TimeBudget.h"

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

// A log line with its counters and moves masked: numbers become N, moves
// M, runs of spaces one space.
std::string Masked(const std::string& line) {
  auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  const size_t n = line.size();
  for (size_t i = 0; i < n;) {
    const char c = line[i];
    const bool boundary = i == 0 || !alnum(line[i - 1]);
    // A move: a column letter (no I) and a row of one or two digits, or "@0".
    if (boundary && c >= 'A' && c <= 'T' && c != 'I' && i + 1 < n && digit(line[i + 1])) {
      size_t k = i + 1;
      while (k < n && digit(line[k])) ++k;
      if (k - i <= 3 && (k == n || !alnum(line[k]))) {
        out += 'M';
        i = k;
        continue;
      }
    }
    if (c == '@' && i + 1 < n && line[i + 1] == '0') {
      out += 'M';
      i += 2;
      continue;
    }
    // A number: digits with a fraction and an exponent, nan or inf, signed.
    size_t k = i + (c == '-' ? 1 : 0);
    if (boundary && k < n && (digit(line[k]) || line.compare(k, 3, "nan") == 0 ||
                              line.compare(k, 3, "inf") == 0)) {
      if (!digit(line[k])) {
        k += 3;
      } else {
        while (k < n && (digit(line[k]) || line[k] == '.')) ++k;
        if (k + 1 < n && line[k] == 'e' && (line[k + 1] == '-' || line[k + 1] == '+')) {
          k += 2;
          while (k < n && digit(line[k])) ++k;
        }
      }
      out += 'N';
      i = k;
      continue;
    }
    if (c == ' ' && !out.empty() && out.back() == ' ') {
      ++i;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// A masked row of the moves table: the index, the move, Games (or x for a
// child without entry), nAMAF, vAMAF, Value, UCB and a variation of moves.
bool IsRow(const std::string& masked) {
  if (masked.empty() || masked[0] != ' ') return false;
  std::istringstream in(masked);
  std::vector<std::string> t;
  for (std::string w; in >> w;) t.push_back(w);
  if (t.size() < 7 || t[0] != "N" || t[1] != "M" || (t[2] != "N" && t[2] != "x")) return false;
  for (size_t i = 3; i < 7; ++i)
    if (t[i] != "N") return false;
  for (size_t i = 7; i < t.size(); ++i)
    if (t[i] != "M") return false;
  return true;
}

std::vector<std::string> MaskedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Masked(line));
  return lines;
}

// The log of a search, line by line, up to the moves table, whose rows are
// checked by their form: the index, the move, Games (or x for a child
// without entry), nAMAF, vAMAF, Value, UCB and a variation.
void ExpectLog(const std::string& text, const std::vector<std::string>& head, int tableRows) {
  // Running rows (one per second of search; a slow build may log some) go.
  std::vector<std::string> lines;
  bool stopped = false;
  for (const std::string& line : MaskedLines(text)) {
    if (line.rfind("Playouts = ", 0) == 0) stopped = true;
    if (stopped || !IsRow(line)) lines.push_back(line);
  }
  ASSERT_GE(lines.size(), head.size());
  for (size_t i = 0; i < head.size(); ++i) {
    if (head[i] == "?row") {
      EXPECT_TRUE(IsRow(lines[i]))
          << "line " << i << ": " << lines[i];
      continue;
    }
    EXPECT_EQ(lines[i], head[i]) << "line " << i;
  }
  ASSERT_EQ(lines.size(), head.size() + tableRows) << text;
  for (size_t i = head.size(); i < lines.size(); ++i)
    EXPECT_TRUE(IsRow(lines[i]))
        << "row " << i << ": " << lines[i];
}

const std::vector<std::string> OpenPositionDump = {
    " A B C D E F G H J ",
    " N . . . . . . . . # N ",
    " N . . . . . . . . . N ",
    " N . . . . . . . . . N ",
    " N . . . . . . . . . N ",
    " N . . . . . . . . . N ",
    " N . . . . . . . . . N ",
    " N . . . . . . . . . N ",
    " N . . . . . . . . . N ",
    " N O . . . . . . . . N ",
    " A B C D E F G H J ",
    "PreviousMoves = M M M",
    "TwoLibAtari = M",
    "Kos = N",
    "tKo[] = {}",
    "Score = N",
    "Japanese = N",
    "h = N",
    "Komi = N",
    "# to move",
};

TEST(SearchLog, PlayoutBudgetSearch) {
  if (N != 9) GTEST_SKIP() << "the literal is the 9x9 board's";
  SearchFixture f;
  auto b = OpenPosition();
  f.Budget(30000, b->board);
  f.Think(b->board);
  std::vector<std::string> head = OpenPositionDump;
  const char* rest[] = {
      "Startup time = N", "phe->Games = N", "AvgPlayouts = N", "MaxPlayouts = N",
      f.player->LastStopRule,
      "Playouts = N", "RemainingPlayouts = N", "Time = N", "CPUTime = N",
      "Internal nodes = N", "Free nodes = N", "Hits = N, Creations = N, Failures = N",
      "PV:",  // the root has at most 1000 Games
      "SearchedMoves = N", "? i mv Games nAMAF vAMAF Value UCB PV ",
  };
  head.insert(head.end(), std::begin(rest), std::end(rest));
  const long long open = f.Logged("SearchedMoves");
  ExpectLog(f.log.str(), head, static_cast<int>(std::min(open, 10LL)));
  // Stopped in whole batches once the average target is reached and the most
  // visited move is the best, or at the first batch past the maximum; which
  // rule ends this search depends on the priors, so on the learned data.
  const long long playouts = f.Logged("Playouts");
  const long long maximum = f.Logged("MaxPlayouts");
  EXPECT_EQ(playouts % 250, 0);
  EXPECT_GE(playouts, f.Logged("AvgPlayouts"));
  if (std::string(f.player->LastStopRule) == "MaxPlayouts") {
    EXPECT_GE(playouts, maximum);
    EXPECT_LT(playouts, maximum + 250);
  } else {
    EXPECT_STREQ(f.player->LastStopRule, "AvgPlayouts");
    EXPECT_LT(playouts, maximum);
  }
}

TEST(SearchLog, TimedSearchWithRunningRows) {
  if (N != 9) GTEST_SKIP() << "the literal is the 9x9 board's";
  SearchFixture f;
  auto b = OpenPosition();
  f.Budget(0, b->board);
  // Three seconds to move, stopped by the host after about 1.5 s: one row
  // per full second of search.
  std::atomic<bool> stop{false};
  std::thread host([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop = true;
  });
  f.Think(b->board, {2, 0, 3, 1}, {0, 1}, &stop);
  host.join();
  std::vector<std::string> head = OpenPositionDump;
  const char* rest[] = {"Startup time = N", "phe->Games = N", "tsit.time = N",
                        "AvgTime = N seconds", "MaxTime = N seconds", "?row"};
  head.insert(head.end(), std::begin(rest), std::end(rest));
  const std::vector<std::string> lines = MaskedLines(f.log.str());
  ASSERT_GT(lines.size(), head.size());
  for (size_t i = 0; i < head.size(); ++i) {
    if (head[i] == "?row")
      EXPECT_TRUE(IsRow(lines[i])) << lines[i];
    else
      EXPECT_EQ(lines[i], head[i]) << "line " << i;
  }
  EXPECT_EQ(f.player->LastStopRule, std::string("Interrupted"));
  EXPECT_NE(f.log.str().find("\nInterrupted\nPlayouts = "), std::string::npos);
}

TEST(SearchPlayer, BookMovesLeaveTheTreeAlone) {
  SearchFixture f;
  auto b = TestBoard::Make();
  f.Budget(2000, b->board);
  const int32_t date = f.player->Tree.Date;
  const int move = f.Think(b->board);
  if (N != 9) {
    EXPECT_GT(move, 0);  // no book: a searched move
    return;
  }
  // One of the six classes of the empty 9x9 board, played on the board.
  EXPECT_GT(move, 0);
  EXPECT_EQ(b->board.tBoard[move], BLACK);
  EXPECT_EQ(f.player->Tree.Date, date);
  EXPECT_EQ(f.player->Tree.UsedNodes(), 0);
  EXPECT_EQ(f.log.str().find("Startup time"), std::string::npos);
}

// The territory-greedy step after a search: which positions ask the
// territory player, and which keep its move.
TEST(SearchPlayer, TerritoryGreedyCases) {
  struct Case {
    const char* name;
    int position;  // 0 open, 1 open after White's pass, 2 lost (all Black's, White to move), 3 won
    int resign;
    bool asked, verified;
    int answer;  // -2: any move
  } cases[] = {
      {"open game", 0, 101, false, false, -2},
      {"opponent passed", 1, 101, true, false, -2},
      {"lost game, may resign", 2, 80, false, false, -1},
      {"lost game, may not resign", 2, 101, true, false, PASS},
      {"won game, confirmed", 3, 101, true, true, PASS},
  };
  for (const Case& c : cases) {
    SearchFixture f;
    std::unique_ptr<TestBoard> b;
    if (c.position <= 1) {
      b = OpenPosition();
      if (c.position == 1) {
        b->board.Play(At("E5"), 0);
        b->board.Play(PASS, 0);
      }
    } else {
      b = PassOnly(c.position == 2 ? 1 : 0);
    }
    f.Budget(3000, b->board);
    f.player->ResignThreshold = c.resign;
    f.player->TerritoryGreedy = true;
    const int move = f.player->Think(b->board, NoClock, NoSituation, false, nullptr);
    const std::string log = f.log.str();
    EXPECT_EQ(log.find("TG: Territory-greedy move: ") != std::string::npos, c.asked) << c.name;
    EXPECT_EQ(log.find("TG: VerificationPlayouts = ") != std::string::npos, c.verified) << c.name;
    if (c.verified) {
      EXPECT_NE(log.find("TG: Confirmed as winning move\n"), std::string::npos);
    }
    if (c.answer != -2) {
      EXPECT_EQ(move, c.answer) << c.name;
    }
    if (c.asked && !c.verified) {
      // The territory player's move is the answer.
      const size_t at = log.find("TG: Territory-greedy move: ") + 27;
      EXPECT_EQ(log.substr(at, log.find(' ', at) - at), PointText(move)) << c.name;
    }
  }
}

TEST(SearchPlayer, AnalysisSnapshotsDuringAndAfterASearch) {
  SearchFixture f;
  auto b = OpenPosition();
  f.Budget(N == 9 ? 75000 : N == 13 ? 150000 : 600000, b->board);  // about 2500 playouts
  std::vector<RootAnalysis> seen;
  f.player->SetAnalysisInterval(1, [&](const RootAnalysis& a) { seen.push_back(a); });
  const int move = f.Think(b->board);
  ASSERT_GE(seen.size(), 2u);
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GE(seen[i].RootGames, seen[i - 1].RootGames);
    EXPECT_GE(seen[i].Playouts, seen[i - 1].Playouts);
  }
  const RootAnalysis last = f.player->CopyAnalysis();
  EXPECT_EQ(last.Playouts, f.player->LastPlayouts);
  ASSERT_FALSE(last.Candidates.empty());
  // Ordered by value; the chosen move is the most visited one.
  int mostVisited = last.Candidates[0].Move, visits = -1;
  for (size_t i = 0; i < last.Candidates.size(); ++i) {
    const RootCandidate& c = last.Candidates[i];
    if (i > 0 && c.Visits > 0 && last.Candidates[i - 1].Visits > 0) {
      EXPECT_LE(c.Value, last.Candidates[i - 1].Value + 1e-6f);
    }
    EXPECT_EQ(c.PV.front(), c.Move);
    if (c.Visits > visits) visits = c.Visits, mostVisited = c.Move;
  }
  EXPECT_EQ(move, mostVisited);
  f.player->SetAnalysisInterval(0);
}

// The number after the last "TG: <name>" in a log.
double TgValue(const std::string& log, const std::string& name) {
  const size_t at = log.rfind("TG: " + name);
  return at == std::string::npos ? 0.0 : std::atof(log.c_str() + at + 4 + name.size());
}

// A won game whose territory move the verification does not confirm keeps
// the search's move. The thresholds are set from a first run of the same
// search (fresh players on one thread search alike): the root value v and
// the verified value V; with V below v, a threshold between them verifies
// the greedy move and refuses it.
TEST(SearchPlayer, TerritoryGreedyMoveNotConfirmed) {
  // Openings off the 9x9 book: stones on the edge.
  const int openings[][2] = {{Point(1, 1), Point(N, N)}, {Point(2, 1), Point(N - 1, N)},
                             {Point(1, 3), Point(N, N - 2)}, {Point(4, 1), Point(N - 3, N)},
                             {Point(1, 5), Point(N, 5)}, {Point(5, 1), Point(5, N)}};
  for (const auto& opening : openings) {
    auto make = [&] {
      auto b = TestBoard::Make();
      b->board.Play(opening[0], 0);
      b->board.Play(opening[1], 0);
      return b;
    };
    auto run = [&](double threshold, std::string& log) {
      SearchFixture f;
      auto b = make();
      f.Budget(3000, b->board);
      f.player->TerritoryGreedy = true;
      f.player->WinThreshold = threshold;
      const int move = f.player->Think(b->board, NoClock, NoSituation, false, nullptr);
      log = f.log.str();
      return move;
    };
    std::string first;
    run(-1.5, first);  // every position counts as won: always verified
    const size_t eval = first.rfind("(eval = ");
    ASSERT_NE(eval, std::string::npos) << first;
    const double v = std::atof(first.c_str() + eval + 8);
    const double verified = -TgValue(first, "phe->GetValue() = ");
    if (!(verified < v)) continue;
    std::string second;
    const int move = run((v + verified) / 2, second);
    EXPECT_NE(second.find("TG: Not confirmed as winning move\n"), std::string::npos) << second;
    EXPECT_NE(second.find("TG: Playing " + PointText(move) + "\n"), std::string::npos) << second;
    return;
  }
  GTEST_SKIP() << "no opening whose greedy move loses value";
}

}  // namespace
}  // namespace KR_NS

namespace KR_NS {
namespace {

// What the search plays for: on a board Black owns, with a komi that leaves
// Black half a point ahead by area, the territory default's parity point
// turns the game to White, area playouts keep it Black's, and the host's
// komi offset moves it either way. The board's own komi is left as it was.
TEST(SearchPlayer, PlayoutScoringAndKomiOffset) {
  struct Case {
    bool area;
    int offset;
    bool blackWins;
  } cases[] = {
      {false, 0, false}, {true, 0, true}, {false, -2, true}, {true, 2, false}, {true, -200, true},
  };
  for (const Case& c : cases) {
    SearchFixture f;
    auto b = PassOnly(0);
    b->board.Japanese = true;
    b->board.Komi = 2 * A - 1;
    f.player->AreaPlayouts = c.area;
    f.player->KomiOffset = c.offset;
    f.Budget(0, b->board);
    f.Think(b->board);
    const RootAnalysis a = f.player->RootCandidates();
    ASSERT_EQ(a.Candidates.size(), 1u);
    EXPECT_EQ(a.Candidates[0].Value > 0, c.blackWins) << c.area << " " << c.offset;
    EXPECT_NEAR(std::abs(a.Candidates[0].Value), 1.0, 1e-6) << c.area << " " << c.offset;
    EXPECT_EQ(b->board.Komi, 2 * A - 1);
    EXPECT_TRUE(b->board.Japanese);
  }
}

}  // namespace
}  // namespace KR_NS

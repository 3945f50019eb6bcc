// The interpreter's searching commands: move generation under the clock,
// pondering, streaming analysis, and the end of the game (dead stones,
// score, ownership).
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "CGtpEngine.h"
#include "GtpVertex.h"
#include "SearchStop.h"
#include "KR-Multi.h"

namespace kairo::gtp {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The library's per-move share of a playout budget left (signed division).
long long Allotment(long long left, int width, int moveCount) {
  long long d = width == 9 ? 30 : width == 13 ? 60 : (moveCount > 160 ? 80 : 240 - moveCount);
  return std::max(left / d, 50LL);
}

// Average playouts the library gives the next move from a game budget,
// after charging the moves it takes to have been played already.
long long PlannedAverage(long long budget, int width, int stones, int moveCount) {
  long long left = budget;
  int m = stones;
  for (int k = (stones + 2) / 2; k > 0; --k, m -= 2) left -= Allotment(left, width, m);
  return left <= 0 ? 50 : Allotment(left, width, moveCount);
}

}  // namespace

int CGtpEngine::GameBudgetForPlayouts() const {
  if (options_.Playouts <= 0) return 0;
  const int n = Width();
  int stones = 0;
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) stones += KR_GetStone(PointOf(n, c, r)) != 0;
  int moveCount = static_cast<int>(handicap_.size());
  for (const GameMove& m : moves_) moveCount += m.Point != 0;
  // The smallest game budget whose planned average reaches the wish.
  long long low = 1, high = INT_MAX;
  while (low < high) {
    const long long mid = low + (high - low) / 2;
    if (PlannedAverage(mid, n, stones, moveCount) >= options_.Playouts) high = mid;
    else low = mid + 1;
  }
  return static_cast<int>(low);
}

PlanInput CGtpEngine::ClockPlanInput(int side) const {
  const int n = Width();
  PlanInput in;
  in.System = time_;
  in.Clock = clock_[side];
  in.Margin = options_.LagSeconds;
  in.MovesPerPoint = options_.TimeHorizon;
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) in.EmptyPoints += KR_GetStone(PointOf(n, c, r)) == 0;
  return in;
}

double CGtpEngine::LimitSeconds(int side, double planned) const {
  if (planned <= 0 || time_.Type == TimeSystem::None) return planned;
  return std::min(LongestMoveSeconds(ClockPlanInput(side), planned, options_.TimeExtend), 86400.0);
}

double CGtpEngine::PlanSeconds(int side) const {
  double seconds = PlanMoveSeconds(ClockPlanInput(side));
  if (seconds < 0) {
    // No clock: the configured budget.
    if (options_.SecondsPerMove > 0) return options_.SecondsPerMove;
    return options_.Playouts > 0 ? 0 : 5;
  }
  if (options_.SecondsPerMove > 0) seconds = std::min(seconds, options_.SecondsPerMove);
  return std::min(seconds, 86400.0);  // a clock may say anything
}

int CGtpEngine::SelectMove(int playouts, int secondsPerMove, int secondsLeft, int mayResign,
                           int threads) {
  const auto select = options_.SelectMove ? options_.SelectMove : KR_SelectMove;
  SetAreaPlayouts(options_.AreaScoring);
  SetSearchOverrides(options_.Search);
  return select(playouts, secondsPerMove, secondsLeft, mayResign, threads);
}

void CGtpEngine::ComputeFinalStatus() {
  (options_.ComputeFinalStatus ? options_.ComputeFinalStatus : KR_ComputeFinalStatus)();
}

void CGtpEngine::BeginWatch(double seconds, int streamInterval, double planned) {
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    watching_ = true;
    watchSeconds_ = seconds;
    watchPlanned_ = planned > 0 ? std::min(planned, seconds) : seconds;
    watchEarly_ = options_.EarlyStop;
    watchDrop_ = options_.TimeDrop;
    watchStopped_ = "";
    watchInterval_ = streamInterval;
    watchStart_ = Clock::now();
    nextReport_ = watchStart_ + std::chrono::milliseconds(10 * streamInterval);
    nextDecision_ = watchStart_;
  }
  wake_.notify_all();
}

void CGtpEngine::EndWatch() {
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    watching_ = false;
  }
  wake_.notify_all();
}

void CGtpEngine::WatchdogLoop() {
  // Stops the watched search at its time to the millisecond (the library
  // counts whole seconds) and writes the analysis lines on their interval.
  std::unique_lock<std::mutex> lock(waitMutex_);
  while (!watchdogQuit_) {
    if (!watching_) {
      wake_.wait(lock, [this] { return watching_ || watchdogQuit_; });
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (watchSeconds_ > 0 && !*watchStopped_ && SecondsSince(watchStart_) >= watchSeconds_)
      watchStopped_ = "limit";
    if (watchSeconds_ > 0 && !*watchStopped_ && now >= nextDecision_ &&
        (watchPlanned_ < watchSeconds_ || watchEarly_)) {
      // The root decides between the planned time and the limit, and may
      // end the search before the planned time.
      nextDecision_ = now + std::chrono::milliseconds(DecisionMilliseconds);
      std::vector<Candidate> candidates;
      if (RootCandidates(candidates)) {
        StopInput in;
        in.Elapsed = SecondsSince(watchStart_);
        in.Planned = watchPlanned_;
        in.Limit = watchSeconds_;
        in.EarlyStop = watchEarly_;
        in.PreviousWinrate = watchPreviousWinrate_;
        in.Drop = watchDrop_;
        watchStopped_ = StopReason(in, candidates);
      } else if (SecondsSince(watchStart_) >= watchPlanned_) {
        watchStopped_ = "planned";
      }
    }
    if (*watchStopped_) {
      KR_StopThinking();  // repeated: a stop before the search starts is lost
      wake_.wait_for(lock, std::chrono::milliseconds(2));
      continue;
    }
    if (watchInterval_ > 0 && now >= nextReport_) {
      nextReport_ = now + std::chrono::milliseconds(10 * watchInterval_);
      const std::string line = SnapshotLine();
      if (!line.empty()) Write(line + "\n");
      continue;
    }
    Clock::time_point until = now + std::chrono::hours(1);
    if (watchSeconds_ > 0) until = watchStart_ + std::chrono::microseconds(long(watchSeconds_ * 1e6));
    if (watchSeconds_ > 0 && (watchPlanned_ < watchSeconds_ || watchEarly_))
      until = std::min(until, nextDecision_);
    if (watchInterval_ > 0) until = std::min(until, nextReport_);
    wake_.wait_until(lock, until);
  }
}

int CGtpEngine::Search(double seconds, int streamInterval, double planned) {
  const int playouts = GameBudgetForPlayouts();
  const int wholeSeconds = seconds > 0 ? std::max(1, static_cast<int>(std::ceil(seconds))) : 0;
  ClearCandidates();
  BeginWatch(seconds, streamInterval, planned);
  const int move = SelectMove(playouts, wholeSeconds, 0, 0, std::max(1, options_.Threads));
  EndWatch();
  return move;
}

bool CGtpEngine::GenMove(const Args& a, std::string& r, GenMode mode, int streamInterval) {
  int side;
  if (a.empty() || !ParseColour(a[0], side) || (streamInterval == 0 && a.size() != 1)) {
    r = "syntax error";
    return false;
  }
  const Clock::time_point start = Clock::now();
  const bool inserted = KR_GetPlayerToMove() != side;
  if (inserted && KR_PlayMove(0) != 0) {
    r = "cannot move now";
    return false;
  }
  if (streamInterval > 0) {
    ++answers_;
    Write("=" + currentId_ + "\n");
    answeredByHandler_ = true;
  }
  // Clean-up play captures the opponent's dead stones first, without a
  // search; once none is left it plays the search's move, passing included.
  int move = mode == GenMode::Cleanup ? CleanupMove(side) : 0;
  int komiOffset = 0;
  if (move == 0) {
    int played = static_cast<int>(handicap_.size());
    for (const GameMove& m : moves_) played += m.Point != 0;
    komiOffset = dynamicKomi_.Offset(options_.DynamicKomi, Width(),
                                     static_cast<int>(handicap_.size()), played, side);
    SetKomiOffset(komiOffset);
    const double planned = PlanSeconds(side);
    {
      std::lock_guard<std::mutex> lock(waitMutex_);
      watchPreviousWinrate_ = lastWinrate_[side];
    }
    const double limit = LimitSeconds(side, planned);
    move = streamInterval > 0 ? AnalysedSearch(limit, streamInterval, planned)
                              : Search(limit, streamInterval, planned);
    SetKomiOffset(0);
    std::vector<Candidate> candidates;
    lastWinrate_[side] = -1;
    if (move >= 0 && RootCandidates(candidates)) {
      for (const Candidate& c : candidates) {
        if (c.Point != move) continue;
        dynamicKomi_.Observe(options_.DynamicKomi, c.Winrate, side);
        lastWinrate_[side] = c.Winrate;
      }
    }
    if (options_.LogLevel > 0 && *watchStopped_) err_ << "search stopped: " << watchStopped_ << "\n";
  }
  // A komi moved against the side to move makes its winrates look worse
  // than the game is: no resignation on them.
  const bool komiAgainstUs = side == 0 ? komiOffset > 0 : komiOffset < 0;
  if (mode != GenMode::Cleanup && options_.Resign && move >= 0 && !komiAgainstUs) {
    std::vector<Candidate> candidates;
    if (RootCandidates(candidates)) {
      for (const Candidate& c : candidates)
        if (c.Point == move && c.Visits >= 50 && c.Winrate < options_.ResignWinrate) move = -1;
    }
  }
  if (mode == GenMode::Cleanup && move < 0) move = 0;  // never resign while cleaning up

  if (mode == GenMode::Register || move < 0) {
    if (inserted) KR_Undo();
  } else {
    if (KR_PlayMove(move) != 0) {
      move = 0;
      KR_PlayMove(0);
    }
    moves_.push_back({side, move, inserted});
  }
  r = move < 0 ? "resign" : VertexText(Width(), move);
  if (mode != GenMode::Register) ChargeClock(time_, clock_[side], SecondsSince(start));
  if (options_.LogLevel > 0) {
    err_ << "genmove " << (side ? "white " : "black ") << r << " in " << SecondsSince(start)
         << " s\n";
  }
  if (streamInterval > 0) {
    // The search's last snapshot, so that the stream ends with the root
    // the move was chosen from.
    const std::string line = SnapshotLine();
    if (!line.empty()) Write(line + "\n");
    Write("play " + r + "\n\n");
  }
  if (options_.Ponder && mode != GenMode::Register && move >= 0) StartBackground(1 - side, 0, false);
  return true;
}

int CGtpEngine::CleanupMove(int side) {
  // Capture the opponent's dead stones before passing, so that a server's
  // scoring cannot count them alive: a legal move next to a dead stone.
  // Then close the boundaries that the judge finds still open.
  const judge::Verdict& v = Judge();
  const int s = Width() + 2;
  const int enemy = side == 0 ? 2 : 1;
  for (int p : v.Dead) {
    if (KR_GetStone(p) != enemy) continue;
    for (int q : {p + 1, p - 1, p + s, p - s}) {
      if (KR_GetStone(q) != 0) continue;
      if (KR_PlayMove(q) == 0) {
        KR_Undo();
        return q;
      }
    }
  }
  for (int q : v.Unfinished) {
    if (KR_PlayMove(q) != 0) continue;
    // Not into atari: a stone with a free neighbour or joined to a string
    // that keeps one.
    bool free = false;
    for (int r : {q + 1, q - 1, q + s, q - s}) free |= KR_GetStone(r) == 0;
    KR_Undo();
    if (free) return q;
  }
  return 0;
}

bool CGtpEngine::CmdGenMove(const Args& a, std::string& r) { return GenMove(a, r, GenMode::Play, 0); }
bool CGtpEngine::CmdRegGenMove(const Args& a, std::string& r) {
  return GenMove(a, r, GenMode::Register, 0);
}
bool CGtpEngine::CmdCleanupGenMove(const Args& a, std::string& r) {
  return GenMove(a, r, GenMode::Cleanup, 0);
}

void CGtpEngine::StartBackground(int side, int interval, bool analysis) {
  backgroundInsertedPass_ = KR_GetPlayerToMove() != side && KR_PlayMove(0) == 0;
  backgroundAnalysis_ = analysis;
  // Pondering and analysis search every position, book or not.
  SetAnalysing(true);
  backgroundStop_ = false;
  backgroundRunning_ = true;
  ClearCandidates();
  background_ = std::thread([this, interval, analysis] {
    BeginWatch(0, analysis ? interval : 0);
    // Search until told to stop; a search that ends by itself (a won
    // position, a forced pass) is started again after a short rest.
    while (!backgroundStop_) {
      const Clock::time_point start = Clock::now();
      SelectMove(0, 86400, 0, 0, std::max(1, options_.Threads));
      if (SecondsSince(start) < 0.05) {
        std::unique_lock<std::mutex> lock(waitMutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return backgroundStop_.load(); });
      }
    }
    EndWatch();
    backgroundRunning_ = false;
  });
}

void CGtpEngine::StopBackground() {
  if (!background_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    backgroundStop_ = true;
  }
  wake_.notify_all();
  while (backgroundRunning_) {
    KR_StopThinking();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  background_.join();
  SetAnalysing(false);
  if (backgroundAnalysis_) Write("\n");
  if (backgroundInsertedPass_) KR_Undo();
  backgroundAnalysis_ = backgroundInsertedPass_ = false;
}

const judge::Verdict& CGtpEngine::Judge() {
  std::ostringstream key;
  key << Width() << ' ' << KR_GetKomi() << ' ' << options_.AreaScoring << ' ' << options_.Seed;
  for (int h : handicap_) key << " h" << h;
  for (const GameMove& m : moves_) key << ' ' << m.Side << ':' << m.Point;
  if (key.str() == verdictKey_ && !verdict_.Status.empty()) return verdict_;
  const int s = Width() + 2;
  judge::Options options;
  options.AreaScoring = options_.AreaScoring;
  options.Seed = options_.Seed;
  if (options_.ComputeFinalStatus || !judge::JudgeCurrentGame(options, verdict_)) {
    // A stand-in for the library's final status (the fuzzer), or no
    // instance: the library's array as it is.
    ComputeFinalStatus();
    const int* status = KR_GetFinalStatus();
    verdict_ = judge::Verdict();
    verdict_.Size = Width();
    verdict_.Status.assign(s * s, judge::Neutral);
    if (status) verdict_.Status.assign(status, status + s * s);
    verdict_.Score = verdict_.LibraryScore = KR_GetFinalScore();
    verdict_.Ownership.assign(s * s, 0.5f);
    for (int p = 0; p < s * s; ++p) {
      const int stone = KR_GetStone(p), v = verdict_.Status[p];
      if ((stone == 1 && v == judge::WhiteArea) || (stone == 2 && v == judge::BlackArea))
        verdict_.Dead.push_back(p);
      if ((stone == 1 || stone == 2) && v == judge::Neutral) verdict_.Seki.push_back(p);
      const float owner = KR_GetExpectedOwner(p);
      if (std::isfinite(owner) && stone != 3) verdict_.Ownership[p] = owner;
    }
    if (options_.AreaScoring) {
      int score = -KR_GetKomi() - 2 * static_cast<int>(handicap_.size());
      for (int p = 0; p < s * s; ++p) {
        if (KR_GetStone(p) == 3) continue;
        const int v = verdict_.Status[p];
        score += v == 0 || v == 1 ? 2 : v == 2 || v == 3 ? -2 : 0;
      }
      verdict_.Score = score;
    }
  }
  verdictKey_ = key.str();
  return verdict_;
}

bool CGtpEngine::CmdFinalScore(const Args&, std::string& r) {
  const int score = Judge().Score;
  std::ostringstream text;
  if (score == 0) text << "0";
  else text << (score > 0 ? "B+" : "W+") << std::abs(score) / 2.0;
  r = text.str();
  return true;
}

bool CGtpEngine::CmdFinalStatusList(const Args& a, std::string& r) {
  // alive, dead and seki as GTP has them; dame (empty points neither side
  // claims), unfinished (boundary points that still need a move) and each
  // side's territory (empty points it counts) too.
  static const char* const kinds[] = {"alive",      "dead",           "seki",
                                      "dame",       "unfinished",     "black_territory",
                                      "white_territory"};
  if (a.size() != 1 || std::find(std::begin(kinds), std::end(kinds), a[0]) == std::end(kinds)) {
    r = "syntax error";
    return false;
  }
  const judge::Verdict& v = Judge();
  const int n = Width(), s = n + 2;
  std::vector<char> listed(s * s, 0);
  if (a[0] == "alive") {
    for (int p = 0; p < s * s; ++p) {
      const int stone = KR_GetStone(p);
      listed[p] = (stone == 1 && v.Status[p] == judge::BlackAlive) ||
                  (stone == 2 && v.Status[p] == judge::WhiteAlive);
    }
    for (int p : v.Seki) listed[p] = 0;
  } else if (a[0] == "black_territory" || a[0] == "white_territory") {
    const int area = a[0] == "black_territory" ? judge::BlackArea : judge::WhiteArea;
    for (int p = 0; p < s * s; ++p) listed[p] = KR_GetStone(p) == 0 && v.Status[p] == area;
  } else {
    const std::vector<int>& points =
        a[0] == "dead" ? v.Dead : a[0] == "seki" ? v.Seki : a[0] == "dame" ? v.Dame : v.Unfinished;
    for (int p : points) listed[p] = 1;
  }
  // One line per string (per point for empty points).
  std::vector<char> seen(s * s, 0);
  r.clear();
  for (int row = n; row >= 1; --row) {
    for (int c = 1; c <= n; ++c) {
      const int p = PointOf(n, c, row), colour = KR_GetStone(p);
      if (seen[p] || !listed[p]) continue;
      std::vector<int> string = {p};
      seen[p] = 1;
      for (size_t i = 0; i < string.size() && colour != 0; ++i) {
        for (int q : {string[i] + 1, string[i] - 1, string[i] + s, string[i] - s}) {
          if (!seen[q] && listed[q] && KR_GetStone(q) == colour) {
            seen[q] = 1;
            string.push_back(q);
          }
        }
      }
      std::string line;
      for (int q : string) line += (line.empty() ? "" : " ") + VertexText(n, q);
      r += (r.empty() ? "" : "\n") + line;
    }
  }
  return true;
}

bool CGtpEngine::CmdAnalyzeCommands(const Args&, std::string& r) {
  r = "dboard/Kairo Ownership/kairo-ownership\n"
      "plist/Kairo Dead Stones/final_status_list dead\n"
      "string/Kairo Final Score/final_score\n"
      "string/Kairo Expected Score/kairo-expected_score";
  return true;
}

bool CGtpEngine::CmdOwnership(const Args&, std::string& r) {
  // Black +1 to White -1, top row first, from the judge's ownership.
  const judge::Verdict& v = Judge();
  const int n = Width();
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(2);
  for (int row = n; row >= 1; --row) {
    text << '\n';
    for (int c = 1; c <= n; ++c) {
      const double owner = v.Ownership[PointOf(n, c, row)];
      text << (c > 1 ? " " : "") << (std::isfinite(owner) ? 2 * owner - 1 : 0.0);
    }
  }
  r = text.str();
  return true;
}

bool CGtpEngine::CmdExpectedScore(const Args&, std::string& r) {
  // Black's lead by area from the judge's ownership, the board that
  // kairo-ownership shows: seeded, so the same position gives the same lead
  // whatever was asked before.
  const judge::Verdict& v = Judge();
  const int n = Width();
  double score = -KR_GetKomi() / 2.0;
  for (int row = 1; row <= n; ++row)
    for (int c = 1; c <= n; ++c) {
      const double owner = v.Ownership[PointOf(n, c, row)];
      if (std::isfinite(owner)) score += 2 * owner - 1;
    }
  char text[64];
  std::snprintf(text, sizeof text, "%s+%.1f", score >= 0 ? "B" : "W", std::fabs(score));
  r = text;
  return true;
}

}  // namespace kairo::gtp

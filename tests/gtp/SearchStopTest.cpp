// When the watchdog stops a timed search, from the root's candidates; the
// limit that an unclear root may run to; the named parameters.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CGtpEngine.h"
#include "GtpParams.h"
#include "SearchStop.h"
#include "TimePlan.h"

namespace {

using namespace kairo::gtp;

Candidate Move(int point, int visits, double winrate) {
  Candidate c;
  c.Point = point, c.Visits = visits, c.Winrate = winrate;
  return c;
}

TEST(SearchStop, ReasonsFromTheRoot) {
  const std::vector<Candidate> clear = {Move(1, 900, 0.6), Move(2, 100, 0.55)};
  const std::vector<Candidate> rival = {Move(1, 500, 0.5), Move(2, 400, 0.56)};
  const std::vector<Candidate> close = {Move(1, 500, 0.6), Move(2, 450, 0.5)};
  const std::vector<Candidate> few = {Move(1, 150, 0.6), Move(2, 10, 0.5)};
  struct Case {
    const char* name;
    double elapsed, planned, limit;
    bool early;
    double previous;
    const std::vector<Candidate>* root;
    std::string reason;
  } cases[] = {
      {"before the plan", 0.5, 1, 2, false, -1, &clear, ""},
      {"clear at the plan", 1.0, 1, 2, false, -1, &clear, "planned"},
      {"a rival goes on", 1.5, 1, 2, false, -1, &rival, ""},
      {"a drop goes on", 1.2, 1, 2, false, 0.75, &clear, ""},
      {"a small drop stops", 1.2, 1, 2, false, 0.65, &clear, "planned"},
      {"the limit ends it", 2.0, 1, 2, false, 0.9, &rival, "limit"},
      // 1000 playouts in 0.5 s: 1000 more to come, the lead is 800.
      {"lead too small", 0.5, 1, 1, true, -1, &clear, ""},
      // 1000 in 0.9 s: about 111 to come.
      {"decided", 0.9, 1, 1, true, -1, &clear, "decided"},
      {"close race", 0.9, 1, 1, true, -1, &close, ""},
      {"too few playouts", 0.9, 1, 1, true, -1, &few, ""},
      {"no early stop", 0.9, 1, 1, false, -1, &clear, ""},
  };
  for (const Case& c : cases) {
    StopInput in;
    in.Elapsed = c.elapsed, in.Planned = c.planned, in.Limit = c.limit;
    in.EarlyStop = c.early, in.PreviousWinrate = c.previous;
    EXPECT_EQ(StopReason(in, *c.root), c.reason) << c.name;
  }
}

TEST(SearchStop, LongestMoveStaysWithinTheClock) {
  const TimeSystem sudden{TimeSystem::Absolute, 60};
  const TimeSystem byoyomi{TimeSystem::ByoYomi, 60, 10, 3};
  struct Case {
    TimeSystem system;
    ClockState clock;
    double planned, factor, low, high;  // the limit, from low to high
  } cases[] = {
      {sudden, {60, 0, true}, 2, 2, 4, 4},        // twice the plan
      {sudden, {40, 0, true}, 6, 3, 9.75, 9.75},  // a quarter of 39 s after the margin
      {sudden, {29, 0, true}, 1, 3, 1, 1},        // under half the main time left
      {{TimeSystem::Absolute, 60}, {31, 0, true}, 2, 4, 5.65, 5.75},  // 30 s less 0.3 s for 81 points
      {sudden, {60, 0, true}, 2, 1, 2, 2},        // no extension asked
      {byoyomi, {5, 2, true}, 4, 2, 4, 4},        // in byo-yomi: the plan is the most
      {byoyomi, {60, 0, true}, 6, 2, 12, 12},
      {{}, {}, 5, 2, 5, 5},                       // no clock
  };
  for (const Case& c : cases) {
    const double limit = LongestMoveSeconds({c.system, c.clock, 81, 1.0}, c.planned, c.factor);
    EXPECT_GE(limit, c.low) << c.system.Type << " " << c.clock.Seconds;
    EXPECT_LE(limit, c.high) << c.system.Type << " " << c.clock.Seconds;
  }
}

TEST(GtpParams, SetOverGtpAndRefusedOutOfRange) {
  Options options;
  std::string error;
  EXPECT_TRUE(SetParam(options, "time_extend", "2.5", error));
  EXPECT_EQ(options.TimeExtend, 2.5);
  EXPECT_TRUE(SetParam(options, "dynkomi", "2", error));
  EXPECT_EQ(options.DynamicKomi.Type, DynamicKomiSettings::Situational);
  for (const auto& bad : {std::pair<const char*, const char*>{"time_extend", "5"},
                          {"dynkomi", "1.5"}, {"lag", "x"}, {"lag", ""}, {"nothing", "1"},
                          {"resign_winrate", "nan"}, {"initial_width", "1.5"},
                          {"widening_growth", "11"}, {"prior_weight", "-1"}}) {
    EXPECT_FALSE(SetParam(options, bad.first, bad.second, error)) << bad.first << " " << bad.second;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(options.TimeExtend, 2.5);

  std::ostringstream out, err;
  options.FreshInstances = true;
  CGtpEngine engine(Options{}, out, err);
  for (const char* line : {"kairo-param time_early_stop 1", "kairo-param time_early_stop 2",
                           "kairo-param"})
    engine.HandleLine(line);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("=\n\n?", 0), 0u) << text;
  EXPECT_NE(text.find("\ntime_early_stop 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("= resign_winrate 0.1\n"), std::string::npos) << text;
}

// A timed game with both rules on: the watchdog decides from the snapshots
// while the search runs (a race detector's case) and names its reason.
TEST(SearchStop, TimedMovesWithExtensionAndEarlyStop) {
  Options options;
  options.TimeExtend = 2;
  options.EarlyStop = true;
  options.LagSeconds = 0.2;
  options.Book = false;
  options.LogLevel = 1;
  std::ostringstream out, err;
  {
    CGtpEngine engine(options, out, err);
    for (const char* line : {"boardsize 9", "clear_board", "komi 7.5", "time_settings 6 0 0",
                             "genmove b", "genmove w", "genmove b", "genmove w"})
      engine.HandleLine(line);
  }
  EXPECT_EQ(out.str().find('?'), std::string::npos) << out.str();
  EXPECT_EQ(out.str().rfind("=\n\n=\n\n=\n\n=\n\n= ", 0), 0u) << out.str();
  std::istringstream log(err.str());
  int stops = 0;
  for (std::string line; std::getline(log, line);) {
    if (line.rfind("search stopped: ", 0) != 0) continue;
    const std::string reason = line.substr(16);
    EXPECT_TRUE(reason == "decided" || reason == "planned" || reason == "limit") << reason;
    ++stops;
  }
  EXPECT_EQ(stops, 4);
}

}  // namespace

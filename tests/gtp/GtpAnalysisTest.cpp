// lz-analyze and lz-genmove_analyze read as a GUI reads them: well-formed
// "info move ..." lines, visits that only grow over the stream, and a chosen
// move that the last line ranks first.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "CGtpEngine.h"
#include "GtpTestOptions.h"
#include "GtpVertex.h"
#include "TestScale.h"

namespace {

struct Info {
  std::string Move;
  int Visits, Winrate, Prior, Order;
  std::vector<std::string> Pv;
};

// One stream line: "info move M visits V winrate W prior P lcb L order O pv M ..."
// repeated. Fails the test on anything a GUI could not read.
std::vector<Info> ParseLine(const std::string& line, const std::set<std::string>& empty) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  std::vector<Info> infos;
  for (size_t i = 0; i < w.size();) {
    EXPECT_EQ("info", w[i]) << line;
    if (w[i] != "info" || i + 13 > w.size()) return {};
    const std::string keys[] = {"move", "visits", "winrate", "prior", "lcb", "order", "pv"};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(keys[k], w[i + 1 + (k < 6 ? 2 * k : 12)]) << line;
    Info info{w[i + 2], std::stoi(w[i + 4]), std::stoi(w[i + 6]), std::stoi(w[i + 8]), std::stoi(w[i + 12]), {}};
    EXPECT_TRUE(empty.count(info.Move)) << "not an empty point: " << info.Move;
    EXPECT_GT(info.Visits, 0);
    EXPECT_TRUE(info.Winrate >= 0 && info.Winrate <= 10000) << line;
    EXPECT_TRUE(info.Prior >= 0 && info.Prior <= 10000) << line;
    EXPECT_EQ(static_cast<int>(infos.size()), info.Order) << line;
    for (i += 14; i < w.size() && w[i] != "info"; ++i) info.Pv.push_back(w[i]);
    EXPECT_FALSE(info.Pv.empty());
    if (!info.Pv.empty()) {
      EXPECT_EQ(info.Move, info.Pv[0]);
    }
    if (!infos.empty()) {
      EXPECT_LE(info.Visits, infos.back().Visits) << "order by visits: " << line;
    }
    infos.push_back(info);
  }
  return infos;
}

kairo::gtp::Options OneSecond() {
  kairo::gtp::Options options = kairo::testing::GtpTestOptions();
  options.SecondsPerMove = 1;
  return options;
}

struct Session {
  std::ostringstream out, err;
  kairo::gtp::CGtpEngine engine{OneSecond(), out, err};
  std::set<std::string> Empty() {
    out.str("");
    engine.HandleLine("showboard");
    std::set<std::string> empty = {"pass"};
    std::istringstream in(out.str());
    std::string line;
    for (int row = 0; std::getline(in, line);) {
      if (line.size() < 4 || !isdigit(static_cast<unsigned char>(line[2]))) continue;
      row = std::stoi(line.substr(0, 3));
      for (int c = 0; c < 9; ++c)
        if (line[4 + 2 * c] == '.') empty.insert(kairo::gtp::ColumnLetters[c] + std::to_string(row));
    }
    return empty;
  }
};

// A 9x9 position outside the opening book, so that the engine searches.
void SetUpCorners(Session& s) {
  for (const char* c : {"boardsize 9", "komi 7", "play b a1", "play w j9", "play b a9", "play w j1"})
    s.engine.HandleLine(c);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(GtpAnalysis, StreamReadsAsAGuiReadsIt) {
  Session s;
  SetUpCorners(s);
  const std::set<std::string> empty = s.Empty();
  s.out.str("");
  s.engine.HandleLine("7 lz-analyze b interval 10");
  // Long enough for several lines; the sanitizer builds search far slower.
  std::this_thread::sleep_for(
      std::chrono::milliseconds(kairo::testing::EnvSet("KAIRO_SANITIZED") ? 15000 : 1500));
  s.engine.HandleLine("8 name");
  const std::vector<std::string> lines = Lines(s.out.str());
  ASSERT_GE(lines.size(), 5u) << s.out.str();
  EXPECT_EQ("=7", lines[0]);
  const size_t end = lines.size() - 3;  // the closing blank line, then "=8 Kairo" and its own
  EXPECT_EQ("", lines[end]);
  EXPECT_EQ("=8 Kairo", lines[end + 1]);
  std::map<std::string, int> visits;
  long total = 0;
  for (size_t i = 1; i < end; ++i) {
    long sum = 0;
    for (const Info& info : ParseLine(lines[i], empty)) {
      EXPECT_GE(info.Visits, visits[info.Move]) << info.Move << " on line " << i;
      visits[info.Move] = info.Visits;
      sum += info.Visits;
    }
    EXPECT_GE(sum, total) << "line " << i;
    total = sum;
  }
  EXPECT_GE(end - 1, 5u) << "few lines at 0.1 s intervals";
  EXPECT_GT(total, 0);
}

TEST(GtpAnalysis, GenmoveAnalyzePlaysTheMoveItRanksFirst) {
  Session s;
  SetUpCorners(s);
  const std::set<std::string> empty = s.Empty();
  s.out.str("");
  s.engine.HandleLine("lz-genmove_analyze b 20");
  const std::vector<std::string> lines = Lines(s.out.str());
  ASSERT_GE(lines.size(), 4u) << s.out.str();
  EXPECT_EQ("=", lines[0]);
  const std::string& play = lines[lines.size() - 2];
  ASSERT_EQ(0u, play.find("play ")) << play;
  const std::string move = play.substr(5);
  const std::vector<Info> last = ParseLine(lines[lines.size() - 3], empty);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last[0].Move, move);
  // The move was played: the board now holds it.
  EXPECT_FALSE(s.Empty().count(move));
}

// The program's search values reach the search and 0 gives the size's own
// back: one child open and no widening leave a single candidate at the root.
TEST(GtpAnalysis, SearchOverridesReachTheRoot) {
  kairo::gtp::Options options = kairo::testing::GtpTestOptions();
  options.Playouts = 800;
  options.Book = false;
  std::ostringstream out, err;
  kairo::gtp::CGtpEngine engine(options, out, err);
  for (const char* c : {"boardsize 9", "komi 7", "play b a1", "play w j9"}) engine.HandleLine(c);
  auto candidates = [&] {
    out.str("");
    engine.HandleLine("lz-genmove_analyze b 1000");
    const std::vector<std::string> lines = Lines(out.str());
    engine.HandleLine("undo");
    if (lines.size() < 3) return 0;
    std::istringstream in(lines[lines.size() - 3]);
    int infos = 0;
    for (std::string w; in >> w;) infos += w == "info";
    return infos;
  };
  for (const char* c : {"kairo-param initial_width 1", "kairo-param widening_start 1000000"})
    engine.HandleLine(c);
  EXPECT_EQ(1, candidates());
  for (const char* c : {"kairo-param initial_width 0", "kairo-param widening_start 0"})
    engine.HandleLine(c);
  EXPECT_GT(candidates(), 3);
}

}  // namespace

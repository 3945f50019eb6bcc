// kata-analyze as its GUIs read it, analysis of opening-book positions, and
// scores that keep one point of view whichever side is to move.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CGtpEngine.h"
#include "GtpTestOptions.h"
#include "TestScale.h"

namespace {

// An output stream the engine's threads write while the test reads it.
class SharedText : public std::streambuf {
 public:
  std::string Text() {
    std::lock_guard<std::mutex> guard(lock_);
    return text_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    text_.clear();
  }

 protected:
  int overflow(int c) override {
    std::lock_guard<std::mutex> guard(lock_);
    if (c != EOF) text_ += static_cast<char>(c);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard<std::mutex> guard(lock_);
    text_.append(s, static_cast<size_t>(n));
    return n;
  }

 private:
  std::mutex lock_;
  std::string text_;
};

struct Session {
  explicit Session(kairo::gtp::Options options = kairo::testing::GtpTestOptions())
      : out(&text), engine(options, out, err) {}
  SharedText text;
  std::ostream out;
  std::ostringstream err;
  kairo::gtp::CGtpEngine engine;
  std::string Send(const std::string& line) {
    text.Clear();
    engine.HandleLine(line);
    return text.Text();
  }
  // The stream a streaming command writes in at least a while and until it
  // has written a line of analysis (however loaded the machine), closed by
  // the next line given.
  std::vector<std::string> Stream(const std::string& line, int milliseconds,
                                  const std::string& stop = "name") {
    text.Clear();
    engine.HandleLine(line);
    const int scale = kairo::testing::EnvSet("KAIRO_SANITIZED") ? 10 : 1;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds * scale));
    while (text.Text().find("\ninfo move ") == std::string::npos &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30 * scale))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine.HandleLine(stop);
    std::vector<std::string> lines;
    std::istringstream in(text.Text());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// The numbers after key up to the next word that is not a number.
std::vector<double> Values(const std::vector<std::string>& w, const std::string& key) {
  std::vector<double> values;
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] != key) continue;
    for (size_t j = i + 1; j < w.size(); ++j) {
      char* end = nullptr;
      const double v = std::strtod(w[j].c_str(), &end);
      if (*end) break;
      values.push_back(v);
    }
    break;
  }
  return values;
}

TEST(GtpKataAnalyze, FieldsInTheirOrderAndOwnershipForTheSideToMove) {
  // 9x9, Black walls off the left three columns, White the right six, komi
  // 0.5; analysed for White, so that ownership +1 is White's.
  Session s;
  for (const char* c : {"boardsize 9", "komi 0.5"}) s.Send(c);
  for (int row = 1; row <= 9; ++row) {
    ASSERT_EQ("=\n\n", s.Send("play b c" + std::to_string(row)));
    ASSERT_EQ("=\n\n", s.Send("play w d" + std::to_string(row)));
  }
  const std::vector<std::string> lines =
      s.Stream("kata-analyze w 20 ownership true ownershipStdev true pvVisits true", 800);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ("=", lines[0]);
  const std::string& last = lines[lines.size() - 4];
  const std::vector<std::string> w = Words(last);
  const std::vector<std::string> keys = {"info", "move", "", "visits", "", "edgeVisits", "", "utility", "",
                                         "winrate", "", "scoreMean", "", "scoreStdev", "", "scoreLead", "",
                                         "prior", "", "lcb", "", "order", "0", "pv"};
  ASSERT_GT(w.size(), keys.size()) << last;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].empty()) continue;
    EXPECT_EQ(keys[i], w[i]) << last;
  }
  const std::vector<double> own = Values(w, "ownership"), spread = Values(w, "ownershipStdev");
  ASSERT_EQ(81u, own.size()) << last;
  ASSERT_EQ(81u, spread.size()) << last;
  // Row-major from A9: A9 is Black's, J9 White's.
  EXPECT_LT(own[0], 0);
  EXPECT_GT(own[8], 0);
  EXPECT_LT(own[72], 0);  // A1
  EXPECT_GT(own[80], 0);  // J1
  EXPECT_LT(own[2], -0.5);  // C9, a Black stone that stays
  EXPECT_GT(own[3], 0.5);   // D9, a White one
  for (size_t i = 0; i < 81; ++i) {
    EXPECT_TRUE(own[i] >= -1 && own[i] <= 1) << i;
    EXPECT_TRUE(spread[i] >= 0 && spread[i] <= 1) << i;
  }
  // White leads by 27 points and komi: from White's view the score is
  // positive and the win rate above one half.
  EXPECT_GT(Values(w, "scoreLead")[0], 0) << last;
  EXPECT_GT(Values(w, "winrate")[0], 0.5) << last;
  // pvVisits: one count per move of the variation, never growing.
  const std::vector<double> pvVisits = Values(w, "pvVisits");
  ASSERT_FALSE(pvVisits.empty()) << last;
  EXPECT_EQ(Values(w, "visits")[0], pvVisits[0]);
  for (size_t i = 1; i < pvVisits.size(); ++i) EXPECT_LE(pvVisits[i], pvVisits[i - 1]);
  // The stream is closed by the blank line before the next answer.
  EXPECT_EQ("", lines[lines.size() - 3]);
  EXPECT_EQ("= Kairo", lines[lines.size() - 2]);

  // For Black the same stones change sign. An empty line ends this stream.
  const std::vector<std::string> black = s.Stream("kata-analyze b 20 ownership true", 400, "");
  ASSERT_GE(black.size(), 3u);
  EXPECT_EQ("", black.back());
  const std::vector<double> mine = Values(Words(black[black.size() - 2]), "ownership");
  ASSERT_EQ(81u, mine.size());
  EXPECT_GT(mine[2], 0.5);
  EXPECT_LT(mine[3], -0.5);
}

TEST(GtpKataAnalyze, BookPositionsAreSearched) {
  // The empty 9x9 board and a corner opening are book positions: genmove
  // plays the book's move without a search, analysis searches all the same.
  kairo::gtp::Options options = kairo::testing::GtpTestOptions();
  options.SecondsPerMove = 0.5;
  Session s(options);
  s.Send("boardsize 9");
  for (const char* setup : {"clear_board", "play b e5"}) {
    s.Send(setup);
    for (const char* command : {"lz-analyze 10", "kata-analyze 10"}) {
      const std::vector<std::string> lines = s.Stream(command, 400);
      ASSERT_GE(lines.size(), 4u) << command;
      EXPECT_EQ(0u, lines[1].find("info move ")) << setup << ", " << command << ": " << lines[1];
    }
  }
  s.Send("clear_board");
  const std::string played = s.Send("kata-genmove_analyze b 10");
  EXPECT_EQ(0u, played.find("=\ninfo move ")) << played;
  EXPECT_NE(std::string::npos, played.find("\nplay ")) << played;
}

TEST(GtpKataAnalyze, ExpectedScoreKeepsBlacksViewWithEitherSideToMove) {
  // The same stones with Black and with White to move: the expected score is
  // Black's lead both times, as the ownership board it comes from says.
  Session s;
  for (const char* c : {"boardsize 9", "komi 7", "play b e5", "play w c3"}) s.Send(c);
  for (const char* toMove : {"black", "white"}) {
    double owned = 0;
    for (const std::string& v : Words(s.Send("kairo-ownership"))) {
      if (v != "=") owned += std::stod(v);
    }
    const std::string score = Words(s.Send("kairo-expected_score"))[1];
    ASSERT_TRUE(score[0] == 'B' || score[0] == 'W') << score;
    const double lead = (score[0] == 'B' ? 1 : -1) * std::stod(score.substr(2));
    // The board is shown to two decimals: 81 points round by 0.4 at most.
    EXPECT_NEAR(owned - 7, lead, 0.5) << toMove << " to move: " << score;
    s.Send("play b pass");
  }
}

}  // namespace

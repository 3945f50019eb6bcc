// Refused commands answer '?' with a reason and leave the game as it was;
// every command line gets exactly one answer, whatever surrounds it.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "CGtpEngine.h"
#include "GtpTestOptions.h"

namespace {

using kairo::gtp::CGtpEngine;

struct Session {
  std::ostringstream out, err;
  CGtpEngine engine{kairo::testing::GtpTestOptions(), out, err};

  // The answer to one line, without its closing blank line.
  std::string Send(const std::string& line) {
    out.str("");
    engine.HandleLine(line);
    std::string s = out.str();
    EXPECT_GE(s.size(), 2u);
    EXPECT_EQ("\n\n", s.substr(s.size() - 2)) << line;
    return s.substr(0, s.size() - 2);
  }
  std::string State() { return Send("showboard") + Send("printsgf"); }
};

TEST(GtpErrors, RefusalsLeaveTheGameAsItWas) {
  Session s;
  for (const char* setup : {"boardsize 9", "komi 5.5", "fixed_handicap 2", "play w e5", "play b d5"})
    ASSERT_EQ('=', s.Send(setup)[0]) << setup;
  const std::string before = s.State();
  const struct {
    const char* Command;
    const char* Reason;
  } cases[] = {
      {"play w e5", "illegal move"},        // occupied
      {"play w j10", "syntax error"},       // off the board
      {"play w i5", "syntax error"},        // no column I
      {"play purple e4", "syntax error"},
      {"play w", "syntax error"},
      {"boardsize 10", "unacceptable size"},
      {"boardsize", "syntax error"},
      {"komi 0.3", "komi must be a multiple of 0.5 within 1000 points"},
      {"komi 1e9", "komi must be a multiple of 0.5 within 1000 points"},
      {"komi nan", "syntax error"},
      {"fixed_handicap 4", "board not empty"},
      {"place_free_handicap 4", "board not empty"},
      {"set_free_handicap a1 b2", "board not empty"},
      {"set_free_handicap a1 a1", "bad vertex list"},
      {"final_status_list everything", "syntax error"},
      {"time_settings 1 2", "syntax error"},
      {"time_left b -", "syntax error"},
      {"loadsgf /nonexistent/file.sgf", "cannot load file: cannot open /nonexistent/file.sgf"},
      {"genmove", "syntax error"},
      {"lz-analyze b wrong", "syntax error: wrong needs a value"},
      {"lz-analyze b 10 ownership true", "syntax error: unknown key ownership"},
      {"kata-analyze b 10 ownership maybe", "syntax error: bad value for ownership"},
      {"kata-analyze w interval -5", "syntax error: bad value for interval"},
      {"kata-genmove_analyze b 10 frobnicate 1", "syntax error: unknown key frobnicate"},
      {"frobnicate", "unknown command"},
  };
  for (const auto& c : cases) {
    const std::string answer = s.Send(c.Command);
    EXPECT_EQ(std::string("? ") + c.Reason, answer) << c.Command;
    EXPECT_EQ(before, s.State()) << c.Command;
  }
}

TEST(GtpErrors, UndoTakesBackWhatPlayAdded) {
  // White playing twice puts a Black pass between; undo removes both, and
  // handicap stones are not moves.
  Session s;
  s.Send("boardsize 9");
  s.Send("fixed_handicap 2");
  const std::string handicap = s.State();
  s.Send("play w e5");
  const std::string oneMove = s.State();
  s.Send("play w d5");
  EXPECT_EQ("=", s.Send("undo"));
  EXPECT_EQ(oneMove, s.State());
  EXPECT_EQ("=", s.Send("undo"));
  EXPECT_EQ(handicap, s.State());
  EXPECT_EQ("? cannot undo", s.Send("undo"));
  EXPECT_EQ(handicap, s.State());
}

TEST(GtpErrors, EveryCommandLineIsAnsweredOnce) {
  // Ids, CR LF, tabs, comments, control characters, blank lines and an
  // overlong line: count the answers of a whole session.
  std::string input = "1 name\r\n\n\t\n# only a comment\nversion # and a comment\n";
  input += "\x01\x7f" "protocol_version\n";
  input += "22\n";                                     // an id alone: no command
  input += std::string(CGtpEngine::MaxLineLength + 100, 'x') + "\n";  // overlong
  input += "list_commands\nplay b q16\n\x7fquit\nname\n";  // DEL dropped; nothing after quit
  std::istringstream in(input);
  std::ostringstream out, err;
  CGtpEngine engine(kairo::testing::GtpTestOptions(), out, err);
  engine.Run(in);
  EXPECT_EQ(8, engine.Answers());
  const std::string text = out.str();
  EXPECT_EQ(0u, text.find("=1 Kairo\n\n"));
  EXPECT_NE(std::string::npos, text.find("\n\n= 2\n\n"));
  EXPECT_NE(std::string::npos, text.find("\n\n?22 syntax error\n\n? line too long\n\n"));
  EXPECT_EQ(text.size() - 3, text.rfind("=\n\n"));  // quit was the last answer
}

}  // namespace

namespace {

TEST(GtpPonder, SearchOnTheOpponentsTimeLeavesTheGameAlone) {
  // Pondering runs between commands; the next command stops it, and the
  // game, the side to move and undo are as if it had not run.
  kairo::gtp::Options options = kairo::testing::GtpTestOptions();
  options.Ponder = true;
  options.SecondsPerMove = 0.3;
  std::ostringstream out, err;
  CGtpEngine engine(options, out, err);
  for (const char* c : {"boardsize 9", "play b a1", "play w j9", "play b a9", "genmove w"}) engine.HandleLine(c);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  out.str("");
  engine.HandleLine("showboard");
  const std::string pondered = out.str();
  EXPECT_NE(std::string::npos, pondered.find("Black (X) to move")) << pondered;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  out.str("");
  engine.HandleLine("showboard");
  EXPECT_EQ(pondered, out.str());
  out.str("");
  engine.HandleLine("undo");
  engine.HandleLine("undo");
  engine.HandleLine("undo");
  engine.HandleLine("undo");
  engine.HandleLine("undo");
  EXPECT_EQ("=\n\n=\n\n=\n\n=\n\n? cannot undo\n\n", out.str());
}

}  // namespace

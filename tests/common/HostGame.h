// Whole games through the public header: the library against itself or
// against GNU Go over GTP, with every move checked by both sides. Shared by
// the host tests and the match tool.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "GtpClient.h"
#include "KR-Multi.h"

namespace kairo {
namespace testing {

// How the library is asked for its moves.
struct SearchSettings {
  int Playouts = 0;        // for the whole game (0: none)
  int SecondsPerMove = 0;
  int SecondsLeft = 0;     // sudden death for the whole game
  int MayResign = 1;
  int Threads = 1;
};

struct GameResult {
  bool Finished = false;     // two passes or a resignation
  int Resigned = -1;         // colour that resigned (0 black, 1 white), -1 none
  int Moves = 0;
  std::string Error;         // first refused move or protocol failure, empty if none
  double ThinkSeconds = 0;   // wall time spent in KR_SelectMove
  double LongestMove = 0;    // longest single KR_SelectMove, seconds
  double TimeLeft = 0;       // sudden death: what remained of SecondsLeft
  double WorstOverrun = 0;   // sudden death: most a move ran past its longest search
  int FinalScore = 0;        // KR_GetFinalScore after KR_ComputeFinalStatus (half points)
  std::string RefereeScore;  // GNU Go's final_score ("B+3.5"), when it played
  int Winner = -1;           // 0 black, 1 white (resignation or the referee's score)
};

inline std::string VertexText(int p, int width) {
  if (p == 0) return "pass";
  const int s = width + 2;
  return std::string(1, "ABCDEFGHJKLMNOPQRST"[p % s - 1]) + std::to_string(p / s);
}

// Point index of a GTP vertex, 0 for "pass", -1 for "resign", -2 if unreadable.
inline int VertexPoint(std::string t, int width) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (t == "PASS") return 0;
  if (t == "RESIGN") return -1;
  const std::string letters = "ABCDEFGHJKLMNOPQRST";
  if (t.size() < 2 || letters.find(t[0]) == std::string::npos) return -2;
  const int col = static_cast<int>(letters.find(t[0])) + 1, row = std::atoi(t.c_str() + 1);
  if (col > width || row < 1 || row > width) return -2;
  return row * (width + 2) + col;
}

// One KR_SelectMove under the settings; charges the sudden-death clock.
inline int TimedSelectMove(const SearchSettings& s, GameResult& r, double& clockLeft) {
  const auto start = std::chrono::steady_clock::now();
  const int secondsLeft = s.SecondsLeft ? (clockLeft > 1 ? static_cast<int>(clockLeft) : 1) : 0;
  const int move = KR_SelectMove(s.Playouts, s.SecondsPerMove, secondsLeft, s.MayResign, s.Threads);
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.ThinkSeconds += spent;
  if (spent > r.LongestMove) r.LongestMove = spent;
  if (secondsLeft > 0) {
    // The longest search for that clock: twice the nominal twentieth, which
    // is at least 0.1 s (the clock told is at least 1 s).
    const double longest = 2 * std::max(secondsLeft / 20.0, 0.1);
    r.WorstOverrun = std::max(r.WorstOverrun, spent - longest);
  }
  clockLeft -= spent;
  return move;
}

// Finishes the game record: final status and score of the library.
inline void Conclude(GameResult& r) {
  KR_ComputeFinalStatus();
  r.FinalScore = KR_GetFinalScore();
}

// The library plays both colours on the current board size from an empty
// board with komi (half points) until two passes, a resignation or maxMoves.
inline GameResult PlaySelf(const SearchSettings& s, int komi, int maxMoves) {
  GameResult r;
  KR_NewGame();
  KR_SetKomi(komi);
  double clockLeft[2] = {double(s.SecondsLeft), double(s.SecondsLeft)};
  while (r.Moves < maxMoves) {
    const int side = KR_GetPlayerToMove();
    const int move = TimedSelectMove(s, r, clockLeft[side]);
    if (move == -1) {
      r.Resigned = side;
      r.Winner = 1 - side;
      r.Finished = true;
      break;
    }
    const int played = KR_PlayMove(move);
    if (played != 0) {
      r.Error = "own move " + std::to_string(move) + " refused with " + std::to_string(played);
      break;
    }
    ++r.Moves;
    if (KR_IsGameOver()) {
      r.Finished = true;
      break;
    }
  }
  r.TimeLeft = clockLeft[0] < clockLeft[1] ? clockLeft[0] : clockLeft[1];
  Conclude(r);
  if (r.Resigned < 0 && r.Finished) r.Winner = r.FinalScore > 0 ? 0 : 1;
  return r;
}

// The library (colour ours, 0 black) against GNU Go at a level on the
// current board size. GNU Go checks every move of ours and referees the end.
inline GameResult PlayGnuGo(const std::string& gnugo, int level, int seed, int ours,
                            const SearchSettings& s, int komi, int maxMoves) {
  GameResult r;
  const int width = KR_GetBoardWidth();
  GtpClient engine({gnugo, "--mode", "gtp", "--level", std::to_string(level), "--seed",
                    std::to_string(seed)});
  const char* colour[2] = {"black", "white"};
  if (!engine.Send("boardsize " + std::to_string(width)) || !engine.Send("clear_board") ||
      !engine.Send("komi " + std::to_string(komi / 2.0))) {
    r.Error = "GNU Go did not start";
    return r;
  }
  KR_NewGame();
  KR_SetKomi(komi);
  double clockLeft = s.SecondsLeft;
  while (r.Moves < maxMoves) {
    const int side = KR_GetPlayerToMove();
    int move;
    if (side == ours) {
      move = TimedSelectMove(s, r, clockLeft);
      if (move == -1) {
        r.Resigned = side;
        break;
      }
      if (!engine.Send(std::string("play ") + colour[side] + " " + VertexText(move, width))) {
        r.Error = "GNU Go refused our " + VertexText(move, width);
        break;
      }
    } else {
      std::string reply;
      if (!engine.Send(std::string("genmove ") + colour[side], &reply)) {
        r.Error = "GNU Go genmove failed";
        break;
      }
      move = VertexPoint(reply, width);
      if (move == -1) {
        r.Resigned = side;
        break;
      }
      if (move < 0) {
        r.Error = "unreadable GNU Go move " + reply;
        break;
      }
    }
    const int played = KR_PlayMove(move);
    if (played != 0) {
      r.Error = "move " + VertexText(move, width) + " refused with " + std::to_string(played);
      break;
    }
    ++r.Moves;
    if (KR_IsGameOver()) break;
  }
  r.TimeLeft = clockLeft;
  Conclude(r);
  if (!r.Error.empty()) return r;
  if (r.Resigned >= 0) {
    r.Finished = true;
    r.Winner = 1 - r.Resigned;
  } else if (KR_IsGameOver()) {
    r.Finished = true;
    engine.Send("final_score", &r.RefereeScore);
    if (!r.RefereeScore.empty()) r.Winner = r.RefereeScore[0] == 'B' ? 0 : r.RefereeScore[0] == 'W' ? 1 : -1;
  }
  return r;
}

}  // namespace testing
}  // namespace kairo

// Final status of real finished games: a game record is replayed through the
// library's exports, KR_ComputeFinalStatus counts the final position, and its
// score is compared with the result written in the record. Used by the
// kairo-final-status tool and by the host tests.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "KR-Multi.h"
#include "SgfReader.h"

namespace kairo::finalstatus {

// The recorded margin in half points from Black's view ("B+3.5" -> 7,
// "W+0.5" -> -1); false for resignations, time losses, forfeits and anything
// else that is not a count.
inline bool CountedResult(const std::string& result, int& halfPoints) {
  if (result.size() < 3 || (result[0] != 'B' && result[0] != 'W') || result[1] != '+')
    return false;
  char* end = nullptr;
  const double margin = std::strtod(result.c_str() + 2, &end);
  if (end == result.c_str() + 2 || *end != '\0' || !(margin >= 0) || margin > 1000) return false;
  const int half = static_cast<int>(std::lround(2 * margin));
  halfPoints = result[0] == 'B' ? half : -half;
  return true;
}

// Replays the game on the current instance: its size, komi, setup stones as
// handicap stones and its moves, a pass inserted wherever the colours do not
// alternate. False when a move is refused; error says which.
inline bool ReplayThroughExports(const sgf::Game& game, std::string& error) {
  if (!KR_SetBoardSize(game.Size, game.Size)) {
    error = "no build for size " + std::to_string(game.Size);
    return false;
  }
  const int stride = game.Size + 2;
  KR_NewGame();
  KR_SetKomi(static_cast<int>(std::lround(game.Komi * 2)));
  for (const sgf::Stone& s : game.Setup)
    if (s.Colour == 1 && !s.IsPass()) KR_AddHandicapStone(s.Row * stride + s.Col);
  for (size_t i = 0; i < game.Moves.size(); ++i) {
    const sgf::Stone& s = game.Moves[i];
    if (KR_GetPlayerToMove() != s.Colour - 1) KR_PlayMove(0);
    const int point = s.IsPass() ? 0 : s.Row * stride + s.Col;
    const int answer = KR_PlayMove(point);
    if (answer != 0) {
      error = "move " + std::to_string(i + 1) + " refused (" + std::to_string(answer) + ")";
      return false;
    }
  }
  return true;
}

// Our counts against the records' over a set of counted games.
struct Tally {
  int Unreplayed = 0;  // counted games whose moves were refused
  int Games = 0;
  int SameWinner = 0;
  int ExactMargin = 0;
  std::map<int, int> Differences;  // ours minus recorded, half points -> games

  void Add(int ours, int recorded) {
    ++Games;
    if ((ours > 0) == (recorded > 0)) ++SameWinner;
    if (ours == recorded) ++ExactMargin;
    ++Differences[ours - recorded];
  }
  double SameWinnerShare() const { return Games ? double(SameWinner) / Games : 0; }
  double ExactMarginShare() const { return Games ? double(ExactMargin) / Games : 0; }

  void Print(std::FILE* out) const {
    std::fprintf(out, "%d counted games: same winner %.2f%%, exact margin %.2f%%\n", Games,
                 100 * SameWinnerShare(), 100 * ExactMarginShare());
    if (Unreplayed) std::fprintf(out, "%d counted games left out: a move was refused\n", Unreplayed);
    std::fprintf(out, "difference (ours - recorded, points): games\n");
    for (const auto& [d, n] : Differences) std::fprintf(out, "  %+6.1f: %d\n", d * 0.5, n);
  }
};

// Replays a counted game, computes its final status and adds it to tally.
// Returns false (and leaves tally alone) when the game is not counted or its
// moves do not replay; ours gets our score.
inline bool CompareWithRecord(const sgf::Game& game, Tally& tally, int& ours, int& recorded) {
  if (!CountedResult(game.Result, recorded)) return false;
  std::string error;
  if (!ReplayThroughExports(game, error)) {
    ++tally.Unreplayed;
    return false;
  }
  KR_ComputeFinalStatus();
  ours = KR_GetFinalScore();
  tally.Add(ours, recorded);
  return true;
}

}  // namespace kairo::finalstatus

/*
 * Replays game records and scores, before each stone move, how high the pattern player's strengths
 * rank the move that was played. EvaluatePredictions gives every game an Evaluation of its own,
 * which one ParallelFor job fills through RatePlayedMove, and adds them up in game order
 * afterwards, so that the floating-point sums do not depend on the threads. PrintEvaluation turns
 * the sums into percentages and means; until then the stats hold plain totals.
 */
#include "MoveRating.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include "features/CPatternPlayer.h"
#include "GameReplay.h"

namespace KR_NS {

void PredictionStats::Add(const PredictionStats& o) {
  Positions += o.Positions;
  Top1 += o.Top1;
  Top5 += o.Top5;
  Top10 += o.Top10;
  LogProbability += o.LogProbability;
}

int PhaseOf(int moveNumber) {
  return moveNumber <= 30 ? 0 : moveNumber <= 100 ? 1 : moveNumber <= 200 ? 2 : 3;
}

void RatePlayedMove(const float* strengths, int points, float total, int played,
                    PredictionStats& stats) {
  const float s = strengths[played];
  int greater = 0, equal = 0;
  for (int p = 0; p < points; ++p) {
    if (strengths[p] > s) ++greater;
    else if (strengths[p] == s && p != played) ++equal;
  }
  // The played move and its ties fill the ranks greater + 1 to greater + equal + 1, and inside
  // counts how many of these lie in the top n. With greater = 3 and equal = 3, share(5) has inside
  // = 2 and gives 2 / 4 = 0.5, while share(1) gives 0 and share(10) gives 1.
  auto share = [&](int n) {
    const int inside = n - greater;
    if (inside <= 0) return 0.0;
    return inside >= equal + 1 ? 1.0 : double(inside) / (equal + 1);
  };
  ++stats.Positions;
  stats.Top1 += share(1);
  stats.Top5 += share(5);
  stats.Top10 += share(10);
  stats.LogProbability += std::log(double(s) / double(total));
}

Evaluation EvaluatePredictions(const kairo::train::Corpus& corpus, const CFeatureSet& set,
                               int threads, bool quiet) {
  const long games = static_cast<long>(corpus.Games.size());
  std::vector<Evaluation> perGame(games);
  kairo::train::ParallelFor("rating moves, games", games, threads, quiet, [&](long g) {
    const kairo::sgf::Game& game = corpus.Games[g];
    if (game.Size != N) return;
    Evaluation& e = perGame[g];
    e.Games = 1;
    std::unique_ptr<OwnedBoard> position(new OwnedBoard());
    // The strengths and their total are kept in the player and read back after the call, so every
    // job needs a player of its own; only the feature set is shared.
    std::unique_ptr<CPatternPlayer> player(new CPatternPlayer());
    player->FeatureSet = &set;
    std::string error;
    ReplayMoves(game, *position, error, [&](CBoard& board, int i, int m) {
      if (m == PASS) {
        ++e.PassesPlayed;
        return true;
      }
      player->GetMoveStrengths(board);
      RatePlayedMove(player->Strengths, P, player->TotalStrength, m, e.Phase[PhaseOf(i + 1)]);
      return true;
    });
  });
  Evaluation total;
  for (const Evaluation& e : perGame) {
    total.Games += e.Games;
    total.PassesPlayed += e.PassesPlayed;
    for (int ph = 0; ph < Phases; ++ph) {
      total.Phase[ph].Add(e.Phase[ph]);
      // The jobs fill the phases and leave All at zero, so each position enters it once, here.
      total.All.Add(e.Phase[ph]);
    }
  }
  return total;
}

void PrintEvaluation(const Evaluation& e, std::ostream& out) {
  static const char* const names[Phases] = {"moves 1-30", "moves 31-100", "moves 101-200",
                                            "moves 201-"};
  char line[160];
  std::snprintf(line, sizeof line, "%-14s %10s %8s %8s %8s %12s\n", "phase", "positions", "top-1",
                "top-5", "top-10", "mean log p");
  out << line;
  auto row = [&](const char* name, const PredictionStats& s) {
    // With no positions the sums are 0 as well, and dividing by 1 prints zeros instead of NaN.
    const double n = s.Positions ? double(s.Positions) : 1.0;
    std::snprintf(line, sizeof line, "%-14s %10ld %7.2f%% %7.2f%% %7.2f%% %12.4f\n", name,
                  s.Positions, 100 * s.Top1 / n, 100 * s.Top5 / n, 100 * s.Top10 / n,
                  s.LogProbability / n);
    out << line;
  };
  for (int ph = 0; ph < Phases; ++ph) row(names[ph], e.Phase[ph]);
  row("all", e.All);
  out << e.Games << " games; " << e.PassesPlayed << " passes played, not rated\n";
}

}  // namespace KR_NS

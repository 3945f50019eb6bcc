// Rates the moves of game records with the pattern player's own move
// strengths and measures how well they predict the moves played: the share
// ranked first, in the top 5 and top 10, and the mean log-probability, over
// all positions and by phase of the game.
#pragma once

#include <iosfwd>

#include "features/CFeatureSet.h"
#include "TrainSupport.h"

namespace KR_NS {

struct PredictionStats {
  long Positions = 0;
  double Top1 = 0, Top5 = 0, Top10 = 0;  // summed shares
  double LogProbability = 0;             // summed natural logs
  void Add(const PredictionStats& o);
};

// Phases by move number: 1-30, 31-100, 101-200, 201 on.
constexpr int Phases = 4;
int PhaseOf(int moveNumber);

struct Evaluation {
  PredictionStats All;
  PredictionStats Phase[Phases];
  long Games = 0;
  long PassesPlayed = 0;  // positions whose played move is a pass: not rated
};

// Adds one position to stats: strengths of every point index (0 the pass)
// and their total, the move played. Moves of equal strength share their
// ranks: a played move tied with e others just inside the top n counts as
// the chance that a random order of the ties puts it there.
void RatePlayedMove(const float* strengths, int points, float total, int played,
                    PredictionStats& stats);

// Every position of the records of this size, rated with set's gammas by
// CPatternPlayer::GetMoveStrengths. Independent of the thread count.
Evaluation EvaluatePredictions(const kairo::train::Corpus& corpus, const CFeatureSet& set,
                               int threads, bool quiet);

void PrintEvaluation(const Evaluation& e, std::ostream& out);

}  // namespace KR_NS

// Learns gammas of the generalised Bradley-Terry model of move strengths by
// minorization-maximization: every candidate move's strength is the product
// of the gammas of its feature levels, as the pattern player computes it,
// and the move played is the winner among all moves of its position.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "features/CFeatureSet.h"
#include "TrainSupport.h"

namespace KR_NS {

class CGammaTrainer {
 public:
  // learned: the indices in set of the features whose gammas are learned;
  // every other feature keeps the gammas the set holds.
  CGammaTrainer(const CFeatureSet& set, std::vector<int> learned);

  // Reads the features of about `positions` positions of the records (every
  // move has the same chance, decided by a hash of game and move number) with
  // the engine's feature context and feature set.
  void Collect(const kairo::train::Corpus& corpus, long positions, int threads, bool quiet);

  // MM iterations, each updating the learned features one at a time, until an
  // iteration gains less than tolerance per position in the objective or
  // maxIterations have run. Logs the objective per iteration.
  void Train(int maxIterations, double tolerance, int threads, std::ostream& log);

  // The set's gamma table with the learned gammas in place: LearnedGammaCount
  // entries, the last one 0.
  std::vector<float> Table() const;

  // Log-likelihood of the played moves under the current gammas, and the
  // objective MM increases: that plus, for every learned gamma, one virtual
  // win and one virtual loss against a strength of 1.
  double LogLikelihood(int threads) const;
  double Objective(int threads) const;

  long Positions() const { return static_cast<long>(PositionStart.size()); }
  long Candidates() const { return static_cast<long>(Fixed.size()); }
  std::vector<double> Objectives;  // before the first iteration and after each one
  std::vector<double> Gamma;       // per gamma index of the set; learned ones change

 private:
  struct LaneSums;
  // One pass over the positions: the log-likelihood, and when group >= 0
  // the MM denominators of its levels.
  double Pass(int group, std::vector<double>* denominators, int threads) const;
  double PriorTerm() const;

  const CFeatureSet& Set;
  std::vector<int> Learned;      // feature index of each learned group
  std::vector<int> GroupOf;      // per feature: its group, or -1
  std::vector<double> Wins;      // per gamma index: times the played move showed the level
  double PassStrength;

  // Per position: its first candidate and first level; the candidate played.
  std::vector<uint32_t> PositionStart;
  std::vector<uint64_t> PositionLevels;
  std::vector<uint32_t> PositionPlayed;
  // Per candidate: the product of its fixed gammas, and which learned groups
  // it shows (bit g); the levels of those groups follow in group order.
  std::vector<float> Fixed;
  std::vector<uint32_t> Groups;
  std::vector<uint16_t> Levels;
};

}  // namespace KR_NS

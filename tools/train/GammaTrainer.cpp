/*
 * Fits the strengths (gammas) of feature levels to the moves played in a corpus, by
 * minorization-maximization on a model where a move's strength is the product of its levels'
 * gammas. The constructor splits features into learned and fixed ones, Collect samples positions
 * into flat arrays and counts wins, and Train then alternates Pass with gamma updates until the
 * objective settles. Table hands out the outcome. Collect has to run before Train, since every
 * Pass walks the arrays it filled.
 */
#include "GammaTrainer.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <ostream>

#include "features/CFeatureContext.h"
#include "FatalError.h"
#include "GameReplay.h"
#include "patterns/PatternTables.h"

namespace KR_NS {

namespace {

// Positions are split into this many lanes of consecutive positions; each
// lane sums in position order and the lanes are added in lane order, so the
// result does not depend on the number of threads.
constexpr int Lanes = 128;

// One game's share of the joined arrays, filled by the single task that handles the game, so no
// locking is needed. LevelStart is likewise relative to the game's own Levels.
struct GameFeatures {
  std::vector<uint32_t> Start, Played;  // relative to the game's first candidate
  std::vector<uint64_t> LevelStart;
  std::vector<float> Fixed;
  std::vector<uint32_t> Groups;
  std::vector<uint16_t> Levels;
};

}  // namespace

// GroupOf maps a feature to its place in Learned, or -1 if its gamma stays fixed. Level 0 means
// the feature is absent and has no gamma, so level v sits at FirstGamma + v - 1. Learned gammas
// start at 1, which leaves a product unchanged.
CGammaTrainer::CGammaTrainer(const CFeatureSet& set, std::vector<int> learned)
    : Set(set), Learned(std::move(learned)), GroupOf(set.Features.size(), -1),
      Wins(set.Gammas.size(), 0.0), PassStrength(set.Gammas[0]) {
  // Each learned feature owns one bit of a 32-bit mask and one slot of levels[32] in Collect.
  kairo::FatalIf(Learned.size() > 32, "Learned.size() > 32", "tools/train/GammaTrainer", __LINE__);
  for (size_t g = 0; g < Learned.size(); ++g) GroupOf[Learned[g]] = static_cast<int>(g);
  Gamma.assign(set.Gammas.begin(), set.Gammas.end());
  for (int f : Learned)
    for (int v = 1; v <= set.Features[f]->Levels; ++v) Gamma[set.FirstGamma[f] + v - 1] = 1.0;
}

void CGammaTrainer::Collect(const kairo::train::Corpus& corpus, long positions, int threads,
                            bool quiet) {
  const double share = corpus.Moves > 0 ? std::min(1.0, double(positions) / corpus.Moves) : 0;
  // The share is scaled to the range of a 64-bit hash: 0.25 becomes 2^62. A full share is handled
  // apart because 2^64 does not fit in uint64_t.
  const uint64_t threshold =
      share >= 1.0 ? UINT64_MAX : static_cast<uint64_t>(share * 18446744073709551616.0);
  const long games = static_cast<long>(corpus.Games.size());
  std::vector<GameFeatures> perGame(games);
  const int features = static_cast<int>(Set.Features.size());
  kairo::train::ParallelFor("features of sampled positions, games", games, threads, quiet,
                            [&](long g) {
    const kairo::sgf::Game& game = corpus.Games[g];
    if (game.Size != N) return;
    GameFeatures& out = perGame[g];
    std::unique_ptr<OwnedBoard> position(new OwnedBoard());
    std::string error;
    ReplayMoves(game, *position, error, [&](CBoard& board, int i, int m) {
      // The choice hangs on game and move index, not on a generator shared between threads, so
      // scheduling does not affect which positions are drawn.
      if (m == PASS || kairo::train::Mix64(static_cast<uint64_t>(g) << 20 ^ i) >= threshold)
        return true;
      const CFeatureContext context(board);
      out.Start.push_back(static_cast<uint32_t>(out.Fixed.size()));
      out.LevelStart.push_back(out.Levels.size());
      uint32_t played = UINT32_MAX;
      for (int p = P - 1; p >= 0; --p) {
        if (board.tBoard[p] != EMPTY) continue;
        if (p == m) played = static_cast<uint32_t>(out.Fixed.size());
        double fixed = 1.0;
        uint32_t groups = 0;
        // Left uninitialised on purpose: a slot is read only if its bit in groups was set.
        uint16_t levels[32];
        for (int f = features - 1; f >= 0; --f) {
          const int v = Set.Features[f]->GetValue(context, p);
          if (!v) continue;
          // Gammas that training does not change are multiplied once here, so a Pass only has to
          // multiply the learned ones.
          if (GroupOf[f] < 0)
            fixed *= Set.Gammas[Set.FirstGamma[f] + v - 1];
          else {
            groups |= 1u << GroupOf[f];
            levels[GroupOf[f]] = static_cast<uint16_t>(v);
          }
        }
        out.Fixed.push_back(static_cast<float>(fixed));
        out.Groups.push_back(groups);
        // Levels are packed without gaps, lowest bit first: groups 0b101 stores levels[0], then
        // levels[2]. Every loop that reads Levels must walk the mask in this same order.
        for (uint32_t b = groups; b; b &= b - 1) out.Levels.push_back(levels[__builtin_ctz(b)]);
      }
      out.Played.push_back(played);
      return true;
    });
    // Growth slack would stay allocated until the join.
    out.Start.shrink_to_fit();
    out.Played.shrink_to_fit();
    out.LevelStart.shrink_to_fit();
    out.Fixed.shrink_to_fit();
    out.Groups.shrink_to_fit();
    out.Levels.shrink_to_fit();
  });

  // Joined in game order into arrays of their final size: growing them by
  // doubling would hold up to three times the candidates' bytes at once.
  size_t positionCount = 0, candidateCount = 0, levelCount = 0;
  for (const GameFeatures& gf : perGame) {
    positionCount += gf.Start.size();
    candidateCount += gf.Fixed.size();
    levelCount += gf.Levels.size();
  }
  PositionStart.reserve(positionCount);
  PositionLevels.reserve(positionCount);
  PositionPlayed.reserve(positionCount);
  Fixed.reserve(candidateCount);
  Groups.reserve(candidateCount);
  Levels.reserve(levelCount);
  for (GameFeatures& gf : perGame) {
    // Both bases are taken before this game's candidates are appended. With 1000 candidates
    // already joined, a local start of 361 becomes 1361.
    const uint32_t base = static_cast<uint32_t>(Fixed.size());
    const uint64_t levelBase = Levels.size();
    for (size_t i = 0; i < gf.Start.size(); ++i) {
      PositionStart.push_back(base + gf.Start[i]);
      PositionLevels.push_back(levelBase + gf.LevelStart[i]);
      PositionPlayed.push_back(base + gf.Played[i]);
    }
    Fixed.insert(Fixed.end(), gf.Fixed.begin(), gf.Fixed.end());
    Groups.insert(Groups.end(), gf.Groups.begin(), gf.Groups.end());
    Levels.insert(Levels.end(), gf.Levels.begin(), gf.Levels.end());
    // Frees the game's buffers as soon as they are copied, so both copies of the whole data never
    // exist together.
    gf = GameFeatures();
  }

  // The wins of every level: the levels of the moves played.
  for (size_t j = 0; j < PositionStart.size(); ++j) {
    uint64_t l = PositionLevels[j];
    // A candidate does not store where its levels begin; the offset comes from counting the mask
    // bits of those before it. If they hold 2, 0 and 3 levels, the played move's levels start 5
    // further on.
    for (uint32_t c = PositionStart[j]; c < PositionPlayed[j]; ++c) l += __builtin_popcount(Groups[c]);
    for (uint32_t b = Groups[PositionPlayed[j]]; b; b &= b - 1) {
      const int f = Learned[__builtin_ctz(b)];
      Wins[Set.FirstGamma[f] + Levels[l++] - 1] += 1.0;
    }
  }
}

// Computes the log-likelihood under the current gammas and, for group >= 0, the denominators that
// the update of that feature needs. It changes no member, so lanes can read the shared arrays
// concurrently.
double CGammaTrainer::Pass(int group, std::vector<double>* denominators, int threads) const {
  const long positions = Positions();
  const int levels = group >= 0 ? Set.Features[Learned[group]]->Levels : 0;
  const int first = group >= 0 ? Set.FirstGamma[Learned[group]] : 0;
  std::vector<double> laneLogL(Lanes, 0.0);
  std::vector<std::vector<double>> laneSums(group >= 0 ? Lanes : 0);
  const int groupCount = static_cast<int>(Learned.size());
  std::vector<int> firsts(groupCount);
  // Shifted by one so that a level counted from 1 can be added directly.
  for (int g = 0; g < groupCount; ++g) firsts[g] = Set.FirstGamma[Learned[g]] - 1;

  kairo::train::ParallelFor("mm", Lanes, threads, true, [&](long lane) {
    // Cuts the positions into adjoining ranges without gaps: 1000 positions give lane 0 the range
    // 0 to 7 and lane 1 the range 7 to 15, ends excluded. With fewer positions than lanes some
    // ranges are empty and add 0.
    const long from = positions * lane / Lanes, to = positions * (lane + 1) / Lanes;
    std::vector<double>* sums = group >= 0 ? &laneSums[lane] : nullptr;
    if (sums) sums->assign(levels, 0.0);
    std::vector<double> strength;
    std::vector<int> levelOf;
    double logL = 0;
    for (long j = from; j < to; ++j) {
      const uint32_t begin = PositionStart[j];
      const uint32_t end = j + 1 < positions ? PositionStart[j + 1] : static_cast<uint32_t>(Fixed.size());
      strength.resize(end - begin);
      levelOf.assign(end - begin, 0);
      uint64_t l = PositionLevels[j];
      // Passing competes in every position although it is not stored as a candidate.
      double total = PassStrength;
      for (uint32_t c = begin; c < end; ++c) {
        double s = Fixed[c];
        for (uint32_t b = Groups[c]; b; b &= b - 1) {
          const int g = __builtin_ctz(b);
          // The index must advance for each set bit, whichever group is asked for, or later
          // candidates would read the wrong levels.
          const int v = Levels[l++];
          s *= Gamma[firsts[g] + v];
          if (g == group) levelOf[c - begin] = v;
        }
        strength[c - begin] = s;
        total += s;
      }
      // The chance the model gives the played move: strength 3 out of a total of 12 adds log 0.25.
      logL += std::log(strength[PositionPlayed[j] - begin] / total);
      if (sums)
        for (uint32_t c = begin; c < end; ++c)
          if (const int v = levelOf[c - begin])
            (*sums)[v - 1] += strength[c - begin] / Gamma[first + v - 1] / total;
    }
    laneLogL[lane] = logL;
  });
  double logL = 0;
  for (double x : laneLogL) logL += x;
  if (denominators) {
    denominators->assign(levels, 0.0);
    for (const std::vector<double>& s : laneSums)
      for (int v = 0; v < levels; ++v) (*denominators)[v] += s[v];
  }
  return logL;
}

// Log of g / (g + 1)^2 for each learned level, as if it had won once and lost once against an
// opponent of strength 1. It peaks at g = 1 and so holds back levels with little data.
double CGammaTrainer::PriorTerm() const {
  double sum = 0;
  for (int f : Learned)
    for (int v = 1; v <= Set.Features[f]->Levels; ++v) {
      const double g = Gamma[Set.FirstGamma[f] + v - 1];
      sum += std::log(g) - 2 * std::log(g + 1);
    }
  return sum;
}

double CGammaTrainer::LogLikelihood(int threads) const { return Pass(-1, nullptr, threads); }

double CGammaTrainer::Objective(int threads) const { return LogLikelihood(threads) + PriorTerm(); }

// Needs at least one learned feature, since each iteration opens with Pass(0). The limit is tested
// after measuring, so the last logged objective belongs to the final gammas, and a limit of 0
// measures without updating.
void CGammaTrainer::Train(int maxIterations, double tolerance, int threads, std::ostream& log) {
  const double positions = std::max(1L, Positions());
  std::vector<double> denominators;
  log << "iteration  log-likelihood  per position   objective" << std::endl;
  for (int it = 0;; ++it) {
    // The pass of the first group also measures the gammas of the last iteration.
    const double logL = Pass(0, &denominators, threads);
    const double objective = logL + PriorTerm();
    Objectives.push_back(objective);
    log << std::setw(9) << it << std::setw(16) << std::fixed << std::setprecision(1) << logL
        << std::setw(14) << std::setprecision(5) << logL / positions << std::setw(14)
        << std::setprecision(1) << objective << std::defaultfloat << std::endl;
    if (it == maxIterations) break;
    // Stops on the gain per position, which makes the tolerance independent of the sample size: a
    // gain of 5 over 100000 positions counts as 0.00005.
    if (it > 0 && (objective - Objectives[it - 1]) / positions < tolerance) break;
    for (int g = 0; g < static_cast<int>(Learned.size()); ++g) {
      // Each later feature needs a fresh pass because the previous one's gammas have just changed.
      // Levels of one feature can share a pass, as a candidate has at most one of them.
      if (g > 0) Pass(g, &denominators, threads);
      const int f = Learned[g];
      for (int v = 1; v <= Set.Features[f]->Levels; ++v) {
        double& gamma = Gamma[Set.FirstGamma[f] + v - 1];
        // The extra 1 and 2 / (gamma + 1) are the prior's virtual games. With 9 wins, denominator
        // 4 and gamma 1 the new value is 10 / (4 + 1) = 2. A level that never occurs stays at 1,
        // since 1 / (2 / 2) = 1.
        gamma = (Wins[Set.FirstGamma[f] + v - 1] + 1.0) / (denominators[v - 1] + 2.0 / (gamma + 1.0));
      }
    }
  }
}

// Keeps the index layout of Set.Gammas, fixed gammas included, and leaves entries beyond it at 0.
// Gamma must not be longer than LearnedGammaCount.
std::vector<float> CGammaTrainer::Table() const {
  std::vector<float> table(kairo::LearnedGammaCount, 0.0f);
  for (size_t i = 0; i < Gamma.size(); ++i) table[i] = static_cast<float>(Gamma[i]);
  return table;
}

}  // namespace KR_NS

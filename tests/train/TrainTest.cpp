// The training tool on a few real games: pattern harvest and table round
// trip, symmetry of the pattern images, MM log-likelihood, and the rating of
// played moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "features/CFeatureSet.h"
#include "features/CPFFeatures.h"
#include "board/CTransform.h"
#include "GameReplay.h"
#include "GammaTrainer.h"
#include "MoveRating.h"
#include "PatternHarvest.h"
#include "patterns/PatternHash.h"
#include "patterns/PatternTables.h"
#include "SgfReader.h"
#include "TestScale.h"

namespace {

using namespace KR_NS;

// The first games of the first training collection; skips when it is absent.
const kairo::train::Corpus& SmallCorpus() {
  static const kairo::train::Corpus corpus = [] {
    kairo::train::Corpus c;
    std::string error;
    const int games = std::max(8, kairo::testing::Scaled(24, 200));
    if (ReadGameLines(std::string(KAIRO_SHARED_DIR) + "/data/sgf19/train-01.sgf", 0, games,
                      c.Games, error))
      for (const auto& g : c.Games) c.Moves += static_cast<long>(g.Moves.size());
    return c;
  }();
  return corpus;
}

#define REQUIRE_CORPUS() \
  if (SmallCorpus().Games.empty()) GTEST_SKIP() << "no game records"

// Small tables, so that the corpus fills some probe blocks and keeps only
// part of what it saw.
constexpr int SmallLevels[RingCount] = {300, 400, 300, 200, 100, 60, 50, 40, 30, 30, 30, 30};
constexpr kairo::PatternTableShape SmallShapes[RingCount] = {
    {2047, 16}, {2047, 16}, {2047, 16}, {1023, 16}, {511, 16}, {255, 16},
    {255, 16},  {255, 16},  {255, 16},  {255, 4},   {255, 4},  {255, 4}};

std::unique_ptr<CPatternHarvest> Harvest(int threads) {
  std::unique_ptr<CPatternHarvest> h(new CPatternHarvest(SmallLevels, SmallShapes));
  std::ostringstream log;
  h->Run(SmallCorpus(), threads, true, log);
  return h;
}

// The pattern at t(p) on the board replayed through symmetry t is one of
// the eight images of the pattern at p, and both name the same canonical.
TEST(PatternImages, SymmetricCopiesOfAGameShareTheirImages) {
  REQUIRE_CORPUS();
  const kairo::sgf::Game& game = SmallCorpus().Games[0];
  for (int t = 0; t < 8; ++t) {
    kairo::sgf::Game image = game;
    for (kairo::sgf::Stone& s : image.Moves) {
      if (s.IsPass()) continue;
      const int q = Transforms[t]->Apply(Point(s.Col, s.Row));
      s.Col = q % S;
      s.Row = q / S;
    }
    std::vector<std::vector<uint64_t>> original;
    std::unique_ptr<OwnedBoard> a(new OwnedBoard()), b(new OwnedBoard());
    std::string error;
    ASSERT_TRUE(ReplayMoves(game, *a, error, [&](CBoard& board, int, int m) {
      if (m == PASS) return true;
      std::vector<uint64_t> row;
      for (int k = 0; k < RingCount; ++k) {
        uint64_t images[8];
        PatternImages(board, m, k, images);
        row.insert(row.end(), images, images + 8);
      }
      original.push_back(row);
      return true;
    })) << error;
    size_t i = 0;
    ASSERT_TRUE(ReplayMoves(image, *b, error, [&](CBoard& board, int, int m) {
      if (m == PASS) return true;
      uint64_t hashes[RingCount];
      PatternHashes(board, m, hashes);
      for (int k = 0; k < RingCount; ++k) {
        const uint64_t* images = &original[i][k * 8];
        uint64_t mine[8];
        PatternImages(board, m, k, mine);
        EXPECT_EQ(mine[0], hashes[k]);  // image 0 is the pattern's own hash
        EXPECT_NE(std::find(images, images + 8, hashes[k]), images + 8) << t << " " << k;
        EXPECT_EQ(*std::min_element(mine, mine + 8), *std::min_element(images, images + 8));
      }
      ++i;
      return !HasFailure();
    })) << error;
    EXPECT_EQ(i, original.size());
  }
}

TEST(PatternHarvest, EveryImageOfEveryKeptPatternIsFoundWithItsIndex) {
  REQUIRE_CORPUS();
  auto h = Harvest(3);
  kairo::PatternWeightTable tables[RingCount];
  h->AttachTo(tables);
  long unstored = 0;
  for (int k = 0; k < RingCount; ++k) {
    const HarvestedSize& z = h->Sizes[k];
    ASSERT_EQ(z.Kept, std::min<long>(SmallLevels[k], z.Seen)) << k;
    ASSERT_EQ(static_cast<int>(h->Kept[k].size()), z.Kept);
    std::set<uint64_t> missing(h->Unstored[k].begin(), h->Unstored[k].end());
    EXPECT_EQ(static_cast<long>(missing.size()), z.Overflows + z.Shadowed) << k;
    long images = 0;
    for (int i = 0; i < z.Kept; ++i) {
      const KeptPattern& kept = h->Kept[k][i];
      ASSERT_FALSE(kept.Images.empty());
      EXPECT_LE(kept.Images.size(), 8u);
      EXPECT_EQ(kept.Images.front(), kept.Canonical);
      if (i > 0) {
        EXPECT_GE(h->Kept[k][i - 1].Count, kept.Count);  // most frequent first
      }
      for (uint64_t image : kept.Images) {
        ++images;
        if (missing.count(image)) continue;
        EXPECT_EQ(tables[k].LookupIndex(image), i + 1) << k << " " << std::hex << image;
      }
    }
    EXPECT_EQ(images, z.Images);
    EXPECT_EQ(z.LastKeptCount, z.Kept ? h->Kept[k].back().Count : 0);
    // The table holds nothing else.
    long used = 0;
    for (const kairo::PatternSlot& s : h->Slots[k]) used += s.Key != 0 || s.Value != 0;
    EXPECT_EQ(used, z.Images - z.Overflows - z.Shadowed) << k;
    unstored += z.Overflows + z.Shadowed;
  }
  EXPECT_GT(unstored, 0) << "the small tables were meant to overflow";
  // Each size is harvested among the moves whose smaller patterns were found.
  for (int k = 1; k < RingCount; ++k) EXPECT_LE(h->Sizes[k].Occurrences, h->Sizes[k - 1].Occurrences);
  long passes = 0;
  for (const auto& g : SmallCorpus().Games)
    for (const auto& s : g.Moves) passes += s.IsPass();
  EXPECT_EQ(h->Sizes[0].Occurrences, SmallCorpus().Moves - passes);
}

TEST(PatternHarvest, SameTablesWhateverTheThreadCount) {
  REQUIRE_CORPUS();
  auto one = Harvest(1), four = Harvest(4);
  for (int k = 0; k < RingCount; ++k)
    EXPECT_TRUE(std::equal(one->Slots[k].begin(), one->Slots[k].end(), four->Slots[k].begin(),
                           [](const kairo::PatternSlot& a, const kairo::PatternSlot& b) {
                             return a.Key == b.Key && a.Value == b.Value;
                           }))
        << k;
}

// The features whose gammas the tool learns: Pattern(11) .. Pattern(0) and
// "LPF-Pattern".
std::vector<int> PatternFeatures() {
  std::vector<int> learned;
  for (int f = 12; f < static_cast<int>(StandardFeatureSet().Features.size()); ++f)
    learned.push_back(f);
  return learned;
}

TEST(GammaTrainer, ObjectiveNeverDecreasesAndGammasDoNotDependOnThreads) {
  REQUIRE_CORPUS();
  auto h = Harvest(4);
  h->AttachTo(kairo::GeometricTables);
  std::vector<float> tables[2];
  for (int run = 0; run < 2; ++run) {
    CGammaTrainer trainer(StandardFeatureSet(), PatternFeatures());
    trainer.Collect(SmallCorpus(), kairo::testing::Scaled(600, 5000), run ? 5 : 1, true);
    ASSERT_GT(trainer.Positions(), 20);
    const double before = trainer.LogLikelihood(3);
    std::ostringstream log;
    trainer.Train(6, -1e300, run ? 5 : 1, log);  // no early stop
    ASSERT_EQ(trainer.Objectives.size(), 7u);
    for (size_t i = 1; i < trainer.Objectives.size(); ++i)
      EXPECT_GE(trainer.Objectives[i], trainer.Objectives[i - 1] - 1e-6 * std::fabs(trainer.Objectives[i]))
          << i;
    // The played moves became more likely than with every pattern gamma at 1.
    EXPECT_GT(trainer.LogLikelihood(2), before + 0.1 * trainer.Positions());
    tables[run] = trainer.Table();
  }
  EXPECT_EQ(tables[0], tables[1]);
  // The small features keep their gammas; the last entry is unused and 0.
  const CFeatureSet& set = StandardFeatureSet();
  ASSERT_EQ(tables[0].size(), kairo::LearnedGammaCount);
  for (int i = 0; i < 86; ++i) EXPECT_EQ(tables[0][i], set.Gammas[i]) << i;
  EXPECT_EQ(tables[0].back(), 0.0f);
  EXPECT_TRUE(std::all_of(tables[0].begin(), tables[0].end() - 1, [](float g) { return g > 0; }));
  kairo::AttachLearnedTables();
}

TEST(MoveRating, TiedMovesShareTheirRanks) {
  struct Case {
    std::vector<float> strengths;  // point 0 is the pass
    int played;
    double top1, top5;
  } cases[] = {
      {{1, 5, 2, 3}, 1, 1.0, 1.0},              // strongest
      {{1, 5, 2, 3}, 2, 0.0, 1.0},              // third
      {{1, 2, 2, 2, 2}, 3, 0.25, 1.0},          // four tied for first
      {{9, 9, 9, 1, 1, 1, 1, 1, 1, 1}, 5, 0.0, 2.0 / 7},  // 3 above, 7 tied for 4th..10th
  };
  for (const Case& t : cases) {
    PredictionStats stats;
    float total = 0;
    for (float s : t.strengths) total += s;
    RatePlayedMove(t.strengths.data(), static_cast<int>(t.strengths.size()), total, t.played, stats);
    EXPECT_EQ(stats.Positions, 1);
    EXPECT_DOUBLE_EQ(stats.Top1, t.top1) << t.played;
    EXPECT_DOUBLE_EQ(stats.Top5, t.top5) << t.played;
    EXPECT_NEAR(stats.LogProbability, std::log(t.strengths[t.played] / total), 1e-6);
  }
  EXPECT_EQ(PhaseOf(1), 0);
  EXPECT_EQ(PhaseOf(30), 0);
  EXPECT_EQ(PhaseOf(31), 1);
  EXPECT_EQ(PhaseOf(100), 1);
  EXPECT_EQ(PhaseOf(101), 2);
  EXPECT_EQ(PhaseOf(201), 3);
}

// Black captures the white stone at D5 with its last move; with every gamma
// 1 but those of "Capture", that capture is ranked first and every other
// move played is one of a tie of all empty points and the pass.
TEST(MoveRating, CaptureRankedFirstByItsGamma) {
  std::vector<kairo::sgf::Game> games;
  std::string error;
  ASSERT_TRUE(kairo::sgf::ParseCollection(
      "(;SZ[19];B[dd];W[de];B[ce];W[pp];B[ee];W[qq];B[df])", games, error)) << error;
  kairo::train::Corpus corpus;
  corpus.Games = games;
  const CFeatureSet& standard = StandardFeatureSet();
  CFeatureSet set;
  set.Features = standard.Features;
  set.FirstGamma = standard.FirstGamma;
  set.Gammas.assign(standard.Gammas.size(), 1.0f);
  for (int v = 1; v <= 7; ++v) set.Gammas[standard.FirstGamma[1] + v - 1] = 100.0f;
  kairo::AttachLearnedTables();
  const Evaluation e = EvaluatePredictions(corpus, set, 2, true);
  EXPECT_EQ(e.All.Positions, 7);
  EXPECT_EQ(e.Phase[0].Positions, 7);
  double top1 = 1, top5 = 1, logp = std::log(100.0 / (100 + 354 + 1));
  for (int i = 0; i < 6; ++i) {
    const double tied = N * N - i + 1;  // the empty points and the pass
    top1 += 1 / tied;
    top5 += 5 / tied;
    logp += std::log(1 / tied);
  }
  EXPECT_NEAR(e.All.Top1, top1, 1e-9);
  EXPECT_NEAR(e.All.Top5, top5, 1e-9);
  EXPECT_NEAR(e.All.LogProbability, logp, 1e-4);
}

}  // namespace

// The training steps of one size build: harvest the pattern tables, learn the
// gammas, rate the moves of records; each writes or reads the files of data/.
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "features/CFeatureSet.h"
#include "features/CPFFeatures.h"
#include "GammaTrainer.h"
#include "MoveRating.h"
#include "PatternHarvest.h"
#include "patterns/PatternTables.h"
#include "TrainSupport.h"

namespace KR_NS {

namespace {

using kairo::train::Options;

// Patterns writes to these names and AttachTableFiles reads them back, so both go through here.
std::string TablePath(const std::string& dir, int k) {
  return dir + "/PatternTable" + std::to_string(k) + ".bin";
}
std::string GammaPath(const std::string& dir) { return dir + "/Gammas.bin"; }

// Mask is the highest slot index, so a mask of 1023 means 1024 slots.
size_t TableBytes(int k) { return (kairo::GeometricTableShapes[k].Mask + 1) * sizeof(kairo::PatternSlot); }

// Slot arrays read from files, attached to the engine's geometric tables.
struct LoadedTables {
  // The engine's tables are attached through raw pointers into these vectors, so callers keep the
  // struct in scope until their step has finished.
  std::vector<kairo::PatternSlot> Slots[RingCount];
};

// Attaches the engine's geometric tables to the files of dir; a table whose
// file is absent is empty when allowAbsent, else an error.
bool AttachTableFiles(const std::string& dir, bool allowAbsent, LoadedTables& loaded,
                      std::string& error) {
  // Reads and checks the files first and attaches in a second loop, so a missing or wrong-sized
  // file leaves the engine's tables as they were.
  for (int k = 0; k < RingCount; ++k) {
    const std::string path = TablePath(dir, k);
    // Zeroed slots make the empty table that remains when an absent file is allowed.
    loaded.Slots[k].assign(TableBytes(k) / sizeof(kairo::PatternSlot), kairo::PatternSlot{0, 0});
    if (!kairo::train::FileExists(path)) {
      if (allowAbsent) continue;
      error = "cannot read " + path;
      return false;
    }
    std::vector<unsigned char> bytes;
    if (!kairo::train::ReadBytes(path, bytes, error)) return false;
    // The copy below takes bytes.size() bytes, so the size must match the slot array exactly.
    if (bytes.size() != TableBytes(k)) {
      error = path + " holds " + std::to_string(bytes.size()) + " bytes, expected " +
              std::to_string(TableBytes(k));
      return false;
    }
    std::memcpy(loaded.Slots[k].data(), bytes.data(), bytes.size());
  }
  for (int k = 0; k < RingCount; ++k)
    kairo::GeometricTables[k].Attach(loaded.Slots[k].data(), kairo::GeometricTableShapes[k].Mask,
                                     kairo::GeometricTableShapes[k].MaxProbes);
  return true;
}

// A feature set like the standard one with the given gamma table.
std::unique_ptr<CFeatureSet> SetWithGammas(const std::vector<float>& table) {
  // Features and FirstGamma come from the standard set, so the gamma indices keep their meaning;
  // only the gamma values change. The table must hold at least StandardGammaCount floats, and any
  // beyond that are ignored.
  const CFeatureSet& standard = StandardFeatureSet();
  std::unique_ptr<CFeatureSet> set(new CFeatureSet());
  set->Features = standard.Features;
  set->FirstGamma = standard.FirstGamma;
  set->Gammas.assign(table.begin(), table.begin() + StandardGammaCount);
  return set;
}

// The file is a bare array of floats in the machine's byte order, as Gammas writes it. On failure
// table keeps its old contents.
bool ReadGammaFile(const std::string& path, std::vector<float>& table, std::string& error) {
  std::vector<unsigned char> bytes;
  if (!kairo::train::ReadBytes(path, bytes, error)) return false;
  if (bytes.size() != kairo::LearnedGammaCount * sizeof(float)) {
    error = path + " holds " + std::to_string(bytes.size()) + " bytes, expected " +
            std::to_string(kairo::LearnedGammaCount * sizeof(float));
    return false;
  }
  table.resize(kairo::LearnedGammaCount);
  std::memcpy(table.data(), bytes.data(), bytes.size());
  return true;
}

int Fail(const std::string& error) {
  std::cerr << "kairo train: " << error << '\n';
  return 1;
}

// Leaves the harvest with the caller, because the step all learns gammas from the tables in memory
// instead of reading them back. A failed write stops at once; tables written before it stay on
// disk.
int Patterns(const Options& o, const kairo::train::Corpus& corpus, int threads,
             std::unique_ptr<CPatternHarvest>& harvest) {
  std::cout << "Harvesting patterns of " << corpus.Games.size() << " games (" << corpus.Moves
            << " moves) on " << threads << " threads\n";
  harvest.reset(new CPatternHarvest(GeometricPatternLevels, kairo::GeometricTableShapes));
  harvest->Run(corpus, threads, o.Quiet, std::cout);
  if (harvest->GamesOfOtherSizes || harvest->GamesCutShort)
    std::cout << harvest->GamesOfOtherSizes << " games of another size skipped, "
              << harvest->GamesCutShort << " games with an illegal move read up to it\n";
  for (int k = 0; k < RingCount; ++k) {
    std::string error;
    const std::string path = TablePath(o.Out, k);
    if (!kairo::train::WriteBytes(path, harvest->Slots[k].data(), TableBytes(k), error))
      return Fail(error);
  }
  std::cout << "Wrote " << TablePath(o.Out, 0) << " .. " << TablePath(o.Out, RingCount - 1) << '\n';
  return 0;
}

// RunTrain must have attached the pattern tables before this call. The result is a single file in
// o.Out, written only after training ends.
int Gammas(const Options& o, const kairo::train::Corpus& corpus, int threads) {
  const CFeatureSet& set = StandardFeatureSet();
  std::vector<int> learned;
  for (int f = 0; f < static_cast<int>(set.Features.size()); ++f) {
    // By default learning starts at feature 12; LearnSmall adds 1 to 11, and feature 0 is left out
    // either way.
    const bool small = f >= 1 && f < 12;  // "Capture" .. "ShichoAtari"; "Pass" is never a candidate's
    if (f >= 12 || (o.LearnSmall && small)) learned.push_back(f);
  }
  CGammaTrainer trainer(set, learned);
  trainer.Collect(corpus, o.Positions, threads, o.Quiet);
  std::cout << "Training " << learned.size() << " features on " << trainer.Positions()
            << " positions (" << trainer.Candidates() << " candidate moves) sampled from "
            << corpus.Moves << " moves of " << corpus.Games.size() << " games\n";
  trainer.Train(o.MaxIterations, o.Tolerance, threads, std::cout);
  const std::vector<float> table = trainer.Table();
  std::string error;
  const std::string path = GammaPath(o.Out);
  if (!kairo::train::WriteBytes(path, table.data(), table.size() * sizeof(float), error))
    return Fail(error);
  // Objectives has one entry more than the iterations run, so 61 entries are reported as 60.
  std::cout << "Wrote " << path << " after " << trainer.Objectives.size() - 1 << " iterations\n";
  return 0;
}

int Evaluate(const Options& o, const kairo::train::Corpus& corpus, const std::string& data,
             int threads) {
  std::string error;
  // loaded and custom belong to the function, not the branch, because EvaluatePredictions runs
  // after it and set may point into custom.
  LoadedTables loaded;
  std::unique_ptr<CFeatureSet> custom;
  const CFeatureSet* set = &StandardFeatureSet();
  if (data.empty()) {
    kairo::AttachLearnedTables();
    std::cout << "Rating with the built-in tables and gammas\n";
  } else {
    if (!AttachTableFiles(data, true, loaded, error)) return Fail(error);
    if (kairo::train::FileExists(GammaPath(data))) {
      std::vector<float> table;
      if (!ReadGammaFile(GammaPath(data), table, error)) return Fail(error);
      custom = SetWithGammas(table);
      set = custom.get();
    }
    std::cout << "Rating with the tables and gammas of " << data
              << " (absent files: empty tables, built-in gammas)\n";
  }
  const Evaluation e = EvaluatePredictions(corpus, *set, threads, o.Quiet);
  PrintEvaluation(e, std::cout);
  return 0;
}

}  // namespace

// Runs the steps in order and stops at the first nonzero status. Evaluate alone returns early; the
// step all goes through patterns, gammas and, when there are --eval files, rating.
int RunTrain(const Options& o, const kairo::train::Corpus& corpus) {
  const int threads = kairo::train::ThreadCount(o);
  if (o.Step == "evaluate") return Evaluate(o, corpus, o.Data, threads);
  std::unique_ptr<CPatternHarvest> harvest;
  if (o.Step == "patterns" || o.Step == "all") {
    if (const int rc = Patterns(o, corpus, threads, harvest)) return rc;
  }
  if (o.Step == "gammas" || o.Step == "all") {
    LoadedTables loaded;
    std::string error;
    // Only the step all has a harvest here; gammas alone needs every table file, from o.Tables or,
    // when that is empty, from o.Out.
    if (harvest) {
      harvest->AttachTo(kairo::GeometricTables);
    } else if (!AttachTableFiles(o.Tables.empty() ? o.Out : o.Tables, false, loaded, error)) {
      return Fail(error);
    }
    if (const int rc = Gammas(o, corpus, threads)) return rc;
  }
  if (o.Step == "all" && !o.EvalFiles.empty()) {
    kairo::train::Corpus rated;
    std::string error;
    if (!kairo::train::LoadCorpus(o.EvalFiles, o.MaxGames, threads, rated, error))
      return Fail(error);
    // Rates with o.Out, not o.Data, so the files just written are the ones measured.
    return Evaluate(o, rated, o.Out, threads);
  }
  return 0;
}

}  // namespace KR_NS

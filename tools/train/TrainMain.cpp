// kairo train: makes the learned move-prediction data from game records.
//
//   kairo train patterns [options] FILE...   harvest the twelve pattern tables
//   kairo train gammas   [options] FILE...   learn the gammas with those tables
//   kairo train evaluate [options] FILE...   rate the moves of the records
//   kairo train all      [options] FILE...   patterns, gammas, then evaluate --eval files
//
// The records are collections with one game per line; the first game's size
// picks the size build (the shipped data come from 19x19 records).
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "TrainSupport.h"

namespace bs_9x9 { int RunTrain(const kairo::train::Options&, const kairo::train::Corpus&); }
namespace bs_13x13 { int RunTrain(const kairo::train::Options&, const kairo::train::Corpus&); }
namespace bs_19x19 { int RunTrain(const kairo::train::Options&, const kairo::train::Corpus&); }

namespace {

// Returns 2, so a bad command line can end with return Usage() and differs from the status 1 of a
// failed run.
int Usage() {
  std::cerr <<
      "usage: kairo train STEP [options] FILE...\n"
      "steps: patterns, gammas, evaluate, all\n"
      "  -j N             worker threads (default: every core)\n"
      "  --out DIR        where patterns and gammas write their files (default data)\n"
      "  --tables DIR     gammas: the pattern tables to use (default: --out)\n"
      "  --data DIR       evaluate: tables and gammas to rate with (default: built in)\n"
      "  --eval FILE      all: records to evaluate at the end (repeatable)\n"
      "  --positions N    gammas: about how many positions to train on (default 400000)\n"
      "  --iterations N   gammas: at most N MM iterations (default 60)\n"
      "  --tolerance X    gammas: stop when an iteration gains less per position (default 1e-5)\n"
      "  --learn-small    gammas: learn the small features' gammas too\n"
      "  --games N        read at most N games of each file\n"
      "  --quiet          no progress lines\n";
  return 2;
}

// strtod must use up the whole text: 1e-5 passes, while 12x, an empty argument and -3 fail. NaN
// fails too, because its comparison with 0 is false.
bool Number(const char* text, double& value) {
  char* end;
  value = std::strtod(text, &end);
  return *text && !*end && value >= 0;
}

}  // namespace

// Parses the step, then options and file names in any order, loads the records and hands both to
// the RunTrain of the matching size build. The result is the exit status: 2 for wrong usage, 1
// when the records cannot be used, else what RunTrain returns.
int ModelTrainMain(int argc, char** argv) {
  // Taken before the records are read, so the reported time includes loading.
  const auto start = std::chrono::steady_clock::now();
  kairo::train::Options o;
  if (argc < 2) return Usage();
  o.Step = argv[1];
  if (o.Step != "patterns" && o.Step != "gammas" && o.Step != "evaluate" && o.Step != "all")
    return Usage();
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on to the option's value, so the loop doesn't take it for a file name. An option at
    // the very end fails before argv is read, and v is then unset; callers must test the result
    // before using v.
    auto value = [&](double& v) { return i + 1 < argc && Number(argv[++i], v); };
    double v;
    if (a == "-j") {
      // Zero is refused here because Threads uses it for every core; -j 2.7 is cut to 2.
      if (!value(v) || v < 1) return Usage();
      o.Threads = static_cast<int>(v);
    } else if (a == "--out" || a == "--tables" || a == "--data" || a == "--eval") {
      if (i + 1 >= argc) return Usage();
      // --eval also lands on o.Data here, but its branch adds to EvalFiles and leaves target
      // alone.
      std::string& target = a == "--out" ? o.Out : a == "--tables" ? o.Tables : o.Data;
      if (a == "--eval")
        o.EvalFiles.push_back(argv[++i]);
      else
        target = argv[++i];
    } else if (a == "--positions") {
      if (!value(v) || v < 1) return Usage();
      o.Positions = static_cast<long>(v);
    } else if (a == "--iterations") {
      if (!value(v)) return Usage();
      o.MaxIterations = static_cast<int>(v);
    } else if (a == "--tolerance") {
      if (!value(v)) return Usage();
      o.Tolerance = v;
    } else if (a == "--games") {
      // Zero is accepted and means no limit.
      if (!value(v)) return Usage();
      o.MaxGames = static_cast<int>(v);
    } else if (a == "--learn-small") {
      o.LearnSmall = true;
    } else if (a == "--quiet") {
      o.Quiet = true;
    } else if (!a.empty() && a[0] == '-') {
      // Any other word with a leading dash is refused, so a mistyped option isn't opened as a
      // file.
      return Usage();
    } else {
      o.Files.push_back(a);
    }
  }
  if (o.Files.empty()) return Usage();

  kairo::train::Corpus corpus;
  std::string error;
  if (!kairo::train::LoadCorpus(o.Files, o.MaxGames, kairo::train::ThreadCount(o), corpus, error)) {
    std::cerr << "kairo train: " << error << '\n';
    return 1;
  }
  // The switch below reads Games[0], which needs at least one game.
  if (corpus.Games.empty()) {
    std::cerr << "kairo train: no game in the records\n";
    return 1;
  }
  std::cout << "Read " << corpus.Games.size() << " games, " << corpus.Moves << " moves";
  if (corpus.SkippedLines) std::cout << " (" << corpus.SkippedLines << " lines not parsed, skipped)";
  std::cout << '\n';
  int status;
  switch (corpus.Games[0].Size) {
    case 9: status = bs_9x9::RunTrain(o, corpus); break;
    case 13: status = bs_13x13::RunTrain(o, corpus); break;
    case 19: status = bs_19x19::RunTrain(o, corpus); break;
    default:
      std::cerr << "kairo train: the first game is played on a board of size "
                << corpus.Games[0].Size << '\n';
      return 1;
  }
  // Linux reports ru_maxrss in kilobytes, so the division by 1024 below gives megabytes.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << o.Step << ": " << (status ? "failed" : "done") << " in "
            << kairo::train::Duration(seconds) << " on " << kairo::train::ThreadCount(o)
            << " threads, peak memory " << usage.ru_maxrss / 1024 << " MB\n";
  return status;
}

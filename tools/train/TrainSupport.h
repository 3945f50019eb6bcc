// What the training steps share across the size builds: the options of the
// command line, the game records read into memory, a pool that runs the work
// of every game on all cores with progress on the terminal, and file helpers.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SgfReader.h"

namespace kairo::train {

struct Options {
  std::string Step;                   // patterns, gammas, evaluate or all
  int Threads = 0;                    // 0: every core
  std::string Out = "data";           // where patterns and gammas write their files
  std::string Tables;                 // gammas: the pattern tables to rate with (default Out)
  std::string Data;                   // evaluate: tables and gammas to rate with (default: built in)
  std::vector<std::string> Files;     // training records, or the records to evaluate
  std::vector<std::string> EvalFiles; // all: the records to evaluate at the end
  long Positions = 400000;            // gammas: about how many positions to train on
  int MaxIterations = 60;             // gammas: at most this many MM iterations
  double Tolerance = 1e-5;            // gammas: stop when an iteration gains less per position
  bool LearnSmall = false;            // gammas: learn the small features' gammas too
  int MaxGames = 0;                   // read at most this many games per file (0: all)
  bool Quiet = false;                 // no progress lines
};

// Every game of the given collections (one game per line), in file order.
struct Corpus {
  std::vector<sgf::Game> Games;
  long Moves = 0;        // moves of the main lines, passes included
  int SkippedLines = 0;  // lines that did not parse
};

// Reads the files in parallel, one thread per file. False when a file cannot
// be read; error says which.
bool LoadCorpus(const std::vector<std::string>& files, int maxGamesPerFile, int threads,
                Corpus& corpus, std::string& error);

// Number of worker threads: the option, or every core.
int ThreadCount(const Options& options);

// Runs work(i) for i = 0..count-1 on threads workers, items handed out in
// order; while they run, the calling thread prints "label: done/count, rate,
// time left" about once a second (in place on a terminal). Results must not
// depend on which worker ran an item.
void ParallelFor(const std::string& label, long count, int threads, bool quiet,
                 const std::function<void(long)>& work);

// A 64-bit mixing function (splitmix64's finaliser), for deterministic sampling.
inline uint64_t Mix64(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

bool WriteBytes(const std::string& path, const void* data, size_t bytes, std::string& error);
// Reads the whole file; false when it cannot be read.
bool ReadBytes(const std::string& path, std::vector<unsigned char>& data, std::string& error);
bool FileExists(const std::string& path);

// "1:02:03" or "2:03".
std::string Duration(double seconds);

}  // namespace kairo::train

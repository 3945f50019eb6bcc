/*
 * Loads game records, runs numbered work items on a thread pool and reads and writes whole files
 * for the training steps. LoadCorpus gives each file its own item in ParallelFor and merges the
 * parts afterwards in file order, so the corpus doesn't depend on thread timing. ParallelFor hands
 * out indices through one atomic counter and reports progress from a second one that counts
 * finished items. File errors come back as false plus a message, and printing them is left to the
 * caller.
 */
#include "TrainSupport.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace kairo::train {

namespace {

// The limit is tested before each line, so a line with several games can pass it: with maxGames 10
// and 9 games read, a line of three gives 12.
bool ReadCollection(const std::string& path, int maxGames, Corpus& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  while ((maxGames <= 0 || static_cast<int>(out.Games.size()) < maxGames) &&
         std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::vector<sgf::Game> parsed;
    std::string why;
    if (!sgf::ParseCollection(line, parsed, why)) {
      ++out.SkippedLines;
      continue;
    }
    for (sgf::Game& g : parsed) {
      out.Moves += static_cast<long>(g.Moves.size());
      out.Games.push_back(std::move(g));
    }
  }
  return true;
}

}  // namespace

bool LoadCorpus(const std::vector<std::string>& files, int maxGamesPerFile, int threads,
                Corpus& corpus, std::string& error) {
  std::vector<Corpus> parts(files.size());
  std::vector<std::string> errors(files.size());
  // char instead of bool, because a vector of bool packs its flags into shared bytes and the
  // workers write neighbouring entries at the same time.
  std::vector<char> ok(files.size(), 0);
  ParallelFor("reading records", static_cast<long>(files.size()),
              std::min<int>(threads, static_cast<int>(files.size())), true, [&](long i) {
                ok[i] = ReadCollection(files[i], maxGamesPerFile, parts[i], errors[i]);
              });
  // When several files fail, the first in argument order is reported; corpus may already hold the
  // games before it.
  for (size_t i = 0; i < files.size(); ++i) {
    if (!ok[i]) {
      error = errors[i];
      return false;
    }
    corpus.Moves += parts[i].Moves;
    corpus.SkippedLines += parts[i].SkippedLines;
    for (sgf::Game& g : parts[i].Games) corpus.Games.push_back(std::move(g));
  }
  return true;
}

int ThreadCount(const Options& options) {
  if (options.Threads > 0) return options.Threads;
  // The standard lets this return 0 when the count is unknown.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores ? static_cast<int>(cores) : 1;
}

std::string Duration(double seconds) {
  // Rounds to the nearest second before splitting, so 59.6 becomes 1:00 and not 0:60.
  long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

void ParallelFor(const std::string& label, long count, int threads, bool quiet,
                 const std::function<void(long)>& work) {
  if (count <= 0) return;
  threads = static_cast<int>(std::max<long>(1, std::min<long>(threads, count)));
  std::atomic<long> next(0), done(0);
  auto worker = [&] {
    // fetch_add gives each index to exactly one worker; done grows only after the work, so it
    // never counts a running item.
    for (long i; (i = next.fetch_add(1)) < count;) {
      work(i);
      done.fetch_add(1);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);

  const bool terminal = isatty(2);
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double lastPrint = 0;
  auto print = [&](bool last) {
    const double t = elapsed();
    const long d = done.load();
    const double rate = t > 0 ? d / t : 0;
    std::ostringstream line;
    line << label << ": " << d << '/' << count << ", " << static_cast<long>(rate) << "/s, ";
    if (last)
      line << "took " << Duration(t);
    else
      line << "time left " << (rate > 0 ? Duration((count - d) / rate) : std::string("?"));
    // The carriage return goes back to the line start and the escape clears what a longer earlier
    // line left behind.
    if (terminal)
      std::cerr << '\r' << line.str() << "\033[K" << (last ? "\n" : "") << std::flush;
    else
      std::cerr << line.str() << '\n';
  };
  if (threads == 1 || quiet) {
    if (threads == 1) worker();
  } else {
    // The calling thread reports progress while the pool works.
    while (done.load() < count) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const double t = elapsed();
      if (t - lastPrint >= (terminal ? 1.0 : 30.0) && done.load() < count) {
        print(false);
        lastPrint = t;
      }
    }
  }
  for (std::thread& t : pool) t.join();
  if (!quiet && elapsed() > 2.0) print(true);
}

bool WriteBytes(const std::string& path, const void* data, size_t bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(bytes));
  // Closing flushes the buffer, so a full disk shows up in the check below.
  if (out) out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ReadBytes(const std::string& path, std::vector<unsigned char>& data, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool FileExists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

}  // namespace kairo::train

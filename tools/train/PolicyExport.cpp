/*
 * Turns game collections into binary files of training positions, one output per input.
 * PolicyExportMain parses the options, loads each input, takes the board width from its first game
 * and writes the header; worker threads then export the games chunk by chunk into buffers that the
 * main thread writes in game order. ExportGame picks the engine build for the board size. Usage
 * errors return 2, load and write failures 1, and the first failure ends the run before later
 * inputs are read.
 */
#include "PolicyExport.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace kairo::train {

std::vector<unsigned char> PolicyExportHeader(int n) {
  std::vector<unsigned char> h = {'K', 'R', 'P', 'X'};
  // Shifting out the lowest byte first gives the same layout on any host. For n = 9 the record
  // size is 4 + 81 = 85, written as the bytes 85, 0, 0, 0; the whole header takes 16 bytes.
  for (uint32_t v : {PolicyExportVersion, uint32_t(n), uint32_t(4 + n * n)})
    for (int k = 0; k < 4; ++k) h.push_back(static_cast<unsigned char>(v >> (8 * k)));
  return h;
}

}  // namespace kairo::train

namespace {

int Usage() {
  std::cerr <<
      "usage: kairo train policy-export [options] FILE...\n"
      "Replays each collection (one game per line) and writes OUT/<name>.kpx, the\n"
      "policy network's input codes and the move of every position (layout in\n"
      "tools/train/PolicyExport.h). Same files for any thread count.\n"
      "  --out DIR   where to write (default build/policy)\n"
      "  --games N   read at most N games of each file\n"
      "  -j N        worker threads (default: every core)\n"
      "  --quiet     no progress lines\n";
  return 2;
}

// Sizes without a build of their own return false with nothing appended, just as a size mismatch
// does.
bool ExportGame(const kairo::sgf::Game& g, std::vector<unsigned char>& out) {
  switch (g.Size) {
    case 9: return bs_9x9::ExportPolicyGame(g, out);
    case 13: return bs_13x13::ExportPolicyGame(g, out);
    case 19: return bs_19x19::ExportPolicyGame(g, out);
    default: return false;
  }
}

std::string BaseName(const std::string& path) {
  // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is kept.
  // Only the last extension goes: a/b.c.sgf gives b.c, while a name whose only dot is its first
  // character stays whole.
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

int PolicyExportMain(int argc, char** argv) {
  kairo::train::Options o;
  o.Out = "build/policy";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Reads the next argument as a whole number from 1 to 1000000000, which fits an int. A missing
    // or empty value and trailing characters, as in 12x, fail; a number too large for long comes
    // back from strtol as its limit and fails the range test. Advancing i keeps the value from
    // being taken for a file name.
    auto count = [&](int& v) {
      if (i + 1 >= argc) return false;
      char* end;
      const long n = std::strtol(argv[++i], &end, 10);
      if (!*argv[i] || *end || n < 1 || n > 1000000000) return false;
      v = static_cast<int>(n);
      return true;
    };
    if (a == "--out") {
      if (i + 1 >= argc) return Usage();
      o.Out = argv[++i];
    } else if (a == "--games") {
      if (!count(o.MaxGames)) return Usage();
    } else if (a == "-j") {
      if (!count(o.Threads)) return Usage();
    } else if (a == "--quiet") {
      o.Quiet = true;
    } else if (a == "--help" || a == "-h" || (!a.empty() && a[0] == '-')) {
      return Usage();
    } else {
      o.Files.push_back(a);
    }
  }
  if (o.Files.empty()) return Usage();
  const int threads = kairo::train::ThreadCount(o);
  // Descriptor 2 is standard error, where the progress goes; the summary lines go to standard
  // output.
  const bool terminal = isatty(2);
  std::error_code made;
  // The error code keeps this call from throwing; a directory that could not be made shows up when
  // the output file fails to open.
  std::filesystem::create_directories(o.Out, made);
  for (const std::string& file : o.Files) {
    kairo::train::Corpus corpus;
    std::string error;
    if (!kairo::train::LoadCorpus({file}, o.MaxGames, 1, corpus, error)) {
      std::cerr << "kairo train policy-export: " << error << '\n';
      return 1;
    }
    if (corpus.Games.empty()) {
      std::cerr << "kairo train policy-export: no game in " << file << '\n';
      return 1;
    }
    // Records in a file have one fixed length, so the first game sets the width and games of
    // another width are only counted.
    const int n = corpus.Games[0].Size;
    const std::string path = o.Out + "/" + BaseName(file) + ".kpx";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
      std::cerr << "kairo train policy-export: cannot write " << path << '\n';
      return 1;
    }
    const std::vector<unsigned char> header = kairo::train::PolicyExportHeader(n);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    // Games in chunks, each game's records in a buffer of its own, written in
    // game order: memory stays bounded and the file does not depend on the
    // threads.
    const long games = static_cast<long>(corpus.Games.size());
    constexpr long Chunk = 1024;
    long positions = 0, otherSize = 0;
    std::vector<std::vector<unsigned char>> records(Chunk);
    std::vector<char> sized(Chunk);
    for (long first = 0; first < games; first += Chunk) {
      // The last chunk may be short: 2500 games run as 1024, 1024 and 452.
      const long count = std::min(Chunk, games - first);
      kairo::train::ParallelFor("", count, threads, true, [&](long k) {
        // Buffers are reused from chunk to chunk. Clearing comes before the size test, since a
        // skipped game would otherwise write out the records left by an earlier one.
        records[k].clear();
        const kairo::sgf::Game& g = corpus.Games[first + k];
        sized[k] = g.Size == n && ExportGame(g, records[k]);
      });
      for (long k = 0; k < count; ++k) {
        if (!sized[k]) ++otherSize;
        out.write(reinterpret_cast<const char*>(records[k].data()), records[k].size());
        // The record length turns bytes into positions: at n = 19 each takes 4 + 361 = 365 bytes.
        positions += static_cast<long>(records[k].size() / (4 + n * n));
      }
      // In place on a terminal; elsewhere only the last line of each file.
      if (!o.Quiet && (terminal || first + count == games))
        std::cerr << (terminal ? "\r" : "") << BaseName(file) << ": " << first + count << '/' << games << " games, "
                  << positions << " positions" << (first + count == games ? "\n" : "")
                  << std::flush;
    }
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only now, as on a full disk.
    out.close();
    if (!out) {
      std::cerr << "kairo train policy-export: cannot write " << path << '\n';
      return 1;
    }
    std::cout << "Wrote " << path << ": " << positions << " positions of " << games - otherSize
              << " games";
    if (otherSize) std::cout << " (" << otherSize << " games of another size skipped)";
    if (corpus.SkippedLines) std::cout << " (" << corpus.SkippedLines << " lines not parsed)";
    std::cout << '\n';
  }
  return 0;
}

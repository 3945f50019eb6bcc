// kairo-final-status: replays the counted games of an SGF collection through
// the library's exports, computes the final status of each final position and
// compares our score with the recorded result.
//
//   kairo-final-status FILE [COUNT] [FIRST] [--list]
//
// FILE is a collection with one game per line; COUNT counted games are taken
// (default 2000), starting at line FIRST (default 0). Prints the share with
// the same winner, the share with the exact margin and the distribution of
// the differences; --list also prints every disagreement with its game line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "RecordOracle.h"

namespace {

bool ReadNumber(const char* text, int& value) {
  char* end;
  const long v = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || v < 0 || v > 100000000) return false;
  value = static_cast<int>(v);
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: kairo-final-status FILE [COUNT] [FIRST] [--list]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> args;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0) list = true; else args.push_back(argv[i]);
  }
  int count = 2000, first = 0;
  if (args.empty() || args.size() > 3) return Usage();
  if (args.size() >= 2 && !ReadNumber(args[1], count)) return Usage();
  if (args.size() >= 3 && !ReadNumber(args[2], first)) return Usage();
  std::ifstream in(args[0]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", args[0]);
    return 1;
  }
  KR_Initialize();
  kairo::finalstatus::Tally tally;
  std::string line, error;
  int skipped = 0;
  for (int lineNumber = 0; tally.Games < count && std::getline(in, line); ++lineNumber) {
    if (lineNumber < first) continue;
    std::vector<kairo::sgf::Game> games;
    if (!kairo::sgf::ParseCollection(line, games, error)) {
      ++skipped;
      continue;
    }
    for (const kairo::sgf::Game& game : games) {
      int ours = 0, recorded = 0;
      if (!kairo::finalstatus::CompareWithRecord(game, tally, ours, recorded)) continue;
      if (list && ours != recorded)
        std::printf("line %d: ours %+.1f, recorded %s\n", lineNumber, ours * 0.5,
                    game.Result.c_str());
    }
  }
  if (skipped) std::printf("%d lines did not parse\n", skipped);
  tally.Print(stdout);
  KR_Destroy();
  return 0;
}

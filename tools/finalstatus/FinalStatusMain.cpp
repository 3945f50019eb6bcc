// kairo-final-status: replays the counted games of an SGF collection through
// the library's exports, computes the final status of each final position and
// compares our score with the recorded result.
//
//   kairo-final-status FILE [COUNT] [FIRST] [--list | --show]
//
// FILE is a collection with one game per line; COUNT counted games are taken
// (default 2000), starting at line FIRST (default 0). Prints the share with
// the same winner, the share with the exact margin and the distribution of
// the differences; --list also prints every disagreement with its game line,
// --show the disagreement's final position with our status of every point.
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
  std::fprintf(stderr, "usage: kairo-final-status FILE [COUNT] [FIRST] [--list | --show]\n");
  return 2;
}

// The final position, top row first: stones that stay '#' and 'O', dead
// stones 'x' and 'o', black and white territory 'b' and 'w', neutral '.',
// undecided '?' (on a stone '!' and '@'), neutral stones '%' and '&'.
void ShowStatus(int size) {
  const int stride = size + 2;
  const int* status = KR_GetFinalStatus();
  for (int r = size; r >= 1; --r) {
    std::printf("%3d ", r);
    for (int c = 1; c <= size; ++c) {
      const int p = r * stride + c, s = status[p];
      const int stone = KR_GetStone(p);
      char ch = "#b" "Ow" ".?"[s < 0 || s > 5 ? 5 : s];
      if (stone == 1) ch = s == 0 ? '#' : s == 3 ? 'x' : s == 5 ? '!' : '%';
      if (stone == 2) ch = s == 2 ? 'O' : s == 1 ? 'o' : s == 5 ? '@' : '&';
      std::printf(" %c", ch);
    }
    std::printf("\n");
  }
  std::printf("     ");
  for (int c = 0; c < size; ++c) std::printf(" %c", "ABCDEFGHJKLMNOPQRSTUVWXYZ"[c]);
  std::printf("\n  prisoners: black stones %d, white stones %d\n\n", KR_GetPrisoners(0),
              KR_GetPrisoners(1));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> args;
  bool list = false, show = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "--show") == 0) {
      list = show = true;
    } else {
      args.push_back(argv[i]);
    }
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
      if (show && ours != recorded) ShowStatus(game.Size);
    }
  }
  if (skipped) std::printf("%d lines did not parse\n", skipped);
  tally.Print(stdout);
  KR_Destroy();
  return 0;
}

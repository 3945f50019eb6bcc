// kairo probe: reads a board diagram from standard input and prints,
// for each point named on the command line, its geometric pattern hashes of
// all twelve sizes with their lookups in the learned tables, and the tactical
// annotations and readers' answers there.
//
//   kairo probe [--white] [--moves M1,M2,...] POINT... < diagram
//
// --moves plays the listed moves ("D4", "pass") after the drawn stones, from
// the side to move, so that the annotations are those of the last move.
// The diagram has one line per row, the top row first, with '.' for empty,
// '#' or 'X' for black and 'O' for white; other characters (row numbers,
// spaces) are ignored and lines without a full row are skipped. Its width
// (9, 13 or 19) chooses the size build.
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Subcommands.h"

namespace bs_9x9 {
int Probe(const std::string&, int, const std::vector<std::string>&, const std::vector<std::string>&);
}
namespace bs_13x13 {
int Probe(const std::string&, int, const std::vector<std::string>&, const std::vector<std::string>&);
}
namespace bs_19x19 {
int Probe(const std::string&, int, const std::vector<std::string>&, const std::vector<std::string>&);
}

namespace {

// Width of the first line that holds a full row of 9, 13 or 19 points.
int DiagramWidth(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    int count = 0;
    for (char c : line) count += std::string(".#XxOo").find(c) != std::string::npos;
    if (count == 9 || count == 13 || count == 19) return count;
  }
  return 0;
}

}  // namespace

int ProbeMain(int argc, char** argv) {
  constexpr const char* Usage =
      "usage: kairo probe [--white] [--moves M1,M2,...] POINT... < diagram\n"
      "Reads a 9x9, 13x13 or 19x19 diagram ('.' empty, '#' or 'X' black, 'O' white) and prints,\n"
      "at each POINT, the pattern hashes and lookups, the tactical annotations and the readers' answers.\n"
      "  --white          White is to move in the diagram\n"
      "  --moves M1,...   moves played after the drawn stones, from the side to move\n";
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::cout << Usage;
    return 0;
  }
  int toMove = 0;
  std::vector<std::string> moves, points;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--white") {
      toMove = 1;
    } else if (arg == "--moves" && i + 1 < argc) {
      std::istringstream list(argv[++i]);
      for (std::string m; std::getline(list, m, ',');)
        if (!m.empty()) moves.push_back(m);
    } else {
      points.push_back(arg);
    }
  }
  if (points.empty()) {
    std::cerr << Usage;
    return 2;
  }
  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  switch (DiagramWidth(text)) {
    case 9: return bs_9x9::Probe(text, toMove, moves, points);
    case 13: return bs_13x13::Probe(text, toMove, moves, points);
    case 19: return bs_19x19::Probe(text, toMove, moves, points);
  }
  std::cerr << "no row of 9, 13 or 19 points in the diagram\n";
  return 1;
}

// kairo features: replays a game of an SGF collection to a move and prints,
// for the move played there and for the strongest moves of the pattern
// player, every feature level with its gamma, the move's strength and its
// probability.
//
//   kairo features FILE GAME MOVE [TOP]
//
// FILE is a collection with one game per line, GAME the game's line (0 is
// the first), MOVE the number of the move to rate (1 is the first move: the
// position is the one before it), TOP how many of the strongest moves to show
// (default 10). The game's size chooses the size build.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "SgfReader.h"
#include "Subcommands.h"

namespace bs_9x9 { int ProbeFeatures(const kairo::sgf::Game&, int, int); }
namespace bs_13x13 { int ProbeFeatures(const kairo::sgf::Game&, int, int); }
namespace bs_19x19 { int ProbeFeatures(const kairo::sgf::Game&, int, int); }

namespace {

bool ReadNumber(const char* text, int& value) {
  char* end;
  const long v = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || v < 0 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

int Usage() {
  std::cerr << "usage: kairo features FILE GAME MOVE [TOP]\n"
               "Replays game GAME (0 the first line) of the collection FILE up to move MOVE (1 the\n"
               "first) and prints the feature levels, strengths and probabilities of the move played\n"
               "and of the TOP (default 10) strongest moves.\n";
  return 2;
}

}  // namespace

int FeaturesMain(int argc, char** argv) {
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    Usage();
    return 0;
  }
  if (argc < 4 || argc > 5) return Usage();
  int index, move, top = 10;
  if (!ReadNumber(argv[2], index) || !ReadNumber(argv[3], move) || move < 1 ||
      (argc == 5 && !ReadNumber(argv[4], top)))
    return Usage();

  std::vector<kairo::sgf::Game> games;
  std::string error;
  if (!kairo::sgf::ReadFile(argv[1], games, error)) {
    std::cerr << argv[1] << ": " << error << '\n';
    return 1;
  }
  if (index >= static_cast<int>(games.size())) {
    std::cerr << argv[1] << " holds " << games.size() << " games\n";
    return 1;
  }
  const kairo::sgf::Game& game = games[index];
  switch (game.Size) {
    case 9: return bs_9x9::ProbeFeatures(game, move, top);
    case 13: return bs_13x13::ProbeFeatures(game, move, top);
    case 19: return bs_19x19::ProbeFeatures(game, move, top);
  }
  std::cerr << "game " << index << " is played on a board of size " << game.Size << '\n';
  return 1;
}

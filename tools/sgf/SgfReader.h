// A small reader of SGF game records: collections of games, the main line of
// each, its root properties, setup stones and moves.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kairo::sgf {

// A move or setup stone: colour 1 black, 2 white; column and row from 1
// (row 1 the bottom line), or 0 and 0 for a pass.
struct Stone {
  int Colour = 0;
  int Col = 0;
  int Row = 0;
  bool IsPass() const { return Col == 0; }
};

struct Game {
  int Size = 19;
  double Komi = 0.0;
  int Handicap = 0;
  std::string Result;  // RE, e.g. "B+R", "W+3.5"
  std::map<std::string, std::vector<std::string>> Root;  // every root property
  std::vector<Stone> Setup;  // AB/AW of the root
  std::vector<Stone> Moves;  // the main line, in order
};

// Parses every game of a collection (the first variation of each node is the
// main line). On malformed input returns false and says why in error; games
// read before the fault are kept.
bool ParseCollection(const std::string& text, std::vector<Game>& games, std::string& error);

// Reads a file of games, one or more per line or spread over lines.
bool ReadFile(const std::string& path, std::vector<Game>& games, std::string& error);

}  // namespace kairo::sgf

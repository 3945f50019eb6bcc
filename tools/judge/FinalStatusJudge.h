// The final-status judge of the kairo program and the Python module: the
// library's final status (KR_ComputeFinalStatus: 100 playouts and a
// majority) as the starting point, then more playouts with other seeds where
// stones stay unclear, careful play-outs of the position for both sides where
// they still do, and a count by regions that knows seki, dame and boundaries
// that still need a move.
#pragma once

#include <vector>

namespace kairo::judge {

struct Options {
  bool AreaScoring = false;  // stones and territory; else territory and prisoners
  // Processor time for one judgement; 0: 1 s on 19x19, 0.5 s on 13x13, 0.2 s
  // on 9x9. Work caps end most judgements well before it.
  double Seconds = 0;
  int Seed = 0;  // varies the extra playouts and the play-outs
};

// Point values of Status: those of the library's final status array.
enum : int {
  BlackAlive = 0,  // black stone that stays
  BlackArea = 1,   // black territory or a dead white stone
  WhiteAlive = 2,  // white stone that stays
  WhiteArea = 3,   // white territory or a dead black stone
  Neutral = 4,     // dame, a seki's shared liberties (and its eyes under territory rules)
};

struct Verdict {
  int Size = 0;
  int Score = 0;                  // half points, positive when Black is ahead
  int LibraryScore = 0;           // what KR_ComputeFinalStatus answers for the position
  std::vector<int> Status;        // per point index (frame and pass Neutral)
  std::vector<int> LibraryStatus; // KR_ComputeFinalStatus's array for the position
  std::vector<float> Ownership;   // per point: 1 Black .. 0 White, 0.5 nobody
  std::vector<int> Dead;          // dead stones
  std::vector<int> Seki;          // stones that live in seki
  std::vector<int> Dame;          // empty points that neither side claims
  std::vector<int> Unfinished;    // boundary points that still need a move
  std::vector<int> Disputed;      // stones whose fate the play-outs split
  int OpenRegions = 0;            // regions of a game in play shared out by the playouts
  int UnclearStrings = 0;         // strings the playouts left unclear
  int Playouts = 0;               // ownership playouts run
  int PlayOuts = 0;               // careful play-outs finished
  double Seconds = 0;             // time taken
  double ProcessorSeconds = 0;    // processor time of the judging thread and its search
};

// Judges the current game of the library's current size build (the engine
// instance's position, read under its lock). False without an instance.
bool JudgeCurrentGame(const Options& options, Verdict& verdict);

// Judges a position given by its stones: stones[p] for every point index p
// of a size x size board (0 empty, 1 Black, 2 White, 3 frame), toMove 0 or 1,
// komi in half points, the handicap stones placed, and the stones of each
// colour captured so far. False for a size without a build or stones that do
// not make a legal position.
bool JudgePosition(int size, const int* stones, int toMove, int komi, int handicap,
                   int blackCaptured, int whiteCaptured, const Options& options,
                   Verdict& verdict);

}  // namespace kairo::judge

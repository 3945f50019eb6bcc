// Dynamic komi for handicap games: the komi the search plays for moves with
// the handicap and the game's progress, so that the engine keeps playing for
// a margin when it is far ahead (taking stones) or far behind (giving them),
// and plays for the real komi from the late middle game on.
#pragma once

namespace kairo::gtp {

struct DynamicKomiSettings {
  enum Mode { Off, Linear, Situational };
  Mode Type = Linear;
  double PointsPerStone = 7;  // what one handicap stone is worth at the start
  // Moves (handicap stones included) after which the real komi is played:
  // 0 stands for the board's default (9x9: 40, 13x13: 100, 19x19: 200).
  int EndMove = 0;
  double HighWinrate = 0.80;  // situational: above this the margin grows
  double LowWinrate = 0.45;   // situational: below this it shrinks
  // Also when we give the stones (play White): in games where Kairo gave
  // GNU Go two stones on 9x9 the moved komi lost games that the real komi
  // won, so by default only the side that takes them moves its komi.
  bool ForWhite = false;
};

class CDynamicKomi {
 public:
  // Forgets the game: a new game starts at the linear value.
  void Reset() { adjust_ = 0, started_ = false; }
  // Half points to add to White's komi for the search of the next move of
  // side (0 Black, 1 White), handicap stones on a board of width, moves
  // played so far (stones placed, passes not counted). 0 in even games, and
  // for White unless ForWhite is set.
  int Offset(const DynamicKomiSettings& s, int width, int handicap, int moves, int side);
  // The search's winrate of the move it chose, for the side that moved, so
  // that the situational mode can move the komi for the next search.
  void Observe(const DynamicKomiSettings& s, double winrate, int side);

 private:
  // The situational mode's shift from the linear value, in half points of
  // White's komi.
  int adjust_ = 0;
  bool started_ = false;
  int cap_ = 0;  // the linear value of the last offset, in half points
};

// The linear value: the handicap's worth, falling in a straight line to 0 at
// the end move, in half points.
int LinearKomiOffset(const DynamicKomiSettings& s, int width, int handicap, int moves);

}  // namespace kairo::gtp

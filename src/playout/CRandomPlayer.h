// The playout player: each move is a weighted random draw from a short list
// of tactical and local candidates and from the 3x3-shape weights of the whole
// board, filtered by legality and the playout restrictions of PlayStone.
#pragma once

#include <cstdint>

#include "board/CBoard.h"
#include "player/CGoPlayer.h"
#include "board/CRandom.h"

namespace KR_NS {

// Weights of the candidate moves, fixed per build.
struct PlayoutPolicy {
  int NeighbourBoost;          // factor on the shape weight of a point next to the last move
  uint32_t CaptureWeight;      // counter-capture of an attacker in atari
  uint32_t TwoLibAtariWeight;  // attack on (or defence of) a two-liberty string
  uint32_t NakadeWeight;       // vital point of a dead shape just captured
  // Escape from atari by urgency class (stones - 1) + 4 (liberty gain - 1).
  uint32_t EscapeWeight[12];
};

// The policy for a tactical factor: every tactical weight is scaled by
// trunc(factor * NeighbourBoost).
constexpr PlayoutPolicy MakePlayoutPolicy(double tacticalFactor) {
  constexpr int boost = 13;
  const uint32_t k = static_cast<uint32_t>(tacticalFactor * boost);
  // Rows: liberty gain 1, 2, 3+; columns: stones 1, 2, 3, 4+.
  constexpr uint32_t escape[12] = {9290,  66934,  95019,  115263, 78539, 176960,
                                   225793, 231466, 83592, 206158, 212265, 267878};
  PlayoutPolicy policy{boost, 222463 * k, 70451 * k, 35000 * k, {}};
  for (int v = 0; v < 12; ++v) policy.EscapeWeight[v] = escape[v] * k;
  return policy;
}

constexpr PlayoutPolicy Policy = MakePlayoutPolicy(5.0);

class CRandomPlayer : public CGoPlayer {
 public:
  CRandomPlayer() = default;

  const char* GetName() override { return "Kairo (Random)"; }
  // Chooses a move for the side to move, plays it on board and returns it
  // (0 for a pass).
  int GenerateMove(CBoard& board) override;
  void Seed(int seed) override { Random.Seed(static_cast<uint32_t>(seed)); }

  // The first move of a playout that starts below a tree node: gives up a
  // lone escape that a ladder refutes, and starts a ladder against the last
  // move's string when one works; otherwise player's GenerateMove.
  static int FirstPlayoutMove(CGoPlayer& player, CBoard& board);
  // Plays p, or a better move in its place (the capture that a false eye
  // invites, the liberty of a hopeless throw-in). The value of PlayStone:
  // the move played, or 0.
  static int TryPlay(CBoard& board, int p, int flags);
  // Plays the game out with GenerateMove from Passes = 0 until three passes
  // in a row.
  void PlayToEnd(CBoard& board);
  // A whole playout below the tree: the first move (by FirstPlayoutMove when
  // the descent came from a tree node), then PlayToEnd.
  void Playout(CBoard& board, bool fromTreeNode);

  kairo::CRandom Random;

 private:
  struct Candidate {
    int Point;
    uint32_t Weight;
  };
  // Candidate list: counter-captures (up to A), escapes, the two-liberty
  // point, the nakade point, eight neighbours and one point beyond a capture.
  static constexpr int MaxCandidates = A + 16;

  int BuildCandidates(CBoard& board, Candidate* list);
  int DrawFromBoard(CBoard& board);
  // A move that saves the string m had joined, from the attack points of the
  // two-liberty opponent strings around it; 0 when there is none.
  static int RescueMove(CBoard& board, int m);
};

}  // namespace KR_NS

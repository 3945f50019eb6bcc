// The search player: Monte-Carlo tree search over the node store.
#pragma once

#include "CGoPlayer.h"
#include "CMCTree.h"
#include "CTerritoryPlayer.h"

namespace KR_NS {

class CMCSearchPlayer : public CGoPlayer {
 public:
  const char* GetName() override { return "Kairo"; }
  // Reseeded first, so that a position always gets the same answer.
  int ComputeFinalStatus(const CBoard& board, int status[P]) override {
    TerritoryPlayer.Seed(0);
    return TerritoryPlayer.ComputeFinalStatus(board, status);
  }

  CMCTree Tree;
  // Finish won endgames with the territory player's greedy move.
  bool TerritoryGreedy = false;
  CTerritoryPlayer TerritoryPlayer;
};

}  // namespace KR_NS

// The search player: Monte-Carlo tree search over the node store.
#pragma once

#include "CGoPlayer.h"
#include "CMCTree.h"

namespace KR_NS {

class CMCSearchPlayer : public CGoPlayer {
 public:
  const char* GetName() override { return "Kairo"; }

  CMCTree Tree;
  // Finish won endgames with the territory player's greedy move.
  bool TerritoryGreedy = false;
};

}  // namespace KR_NS

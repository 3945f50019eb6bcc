// The search player: Monte-Carlo tree search over the node store.
#pragma once

#include "CGOBook.h"
#include "CGOBookPlayer.h"
#include "CGoPlayer.h"
#include "CMCTree.h"
#include "CTerritoryPlayer.h"

namespace KR_NS {

class CMCSearchPlayer : public CGoPlayer {
 public:
  // Loads the built-in opening book (9x9 only; the other books stay empty).
  CMCSearchPlayer() { Book.Insert(BuiltInBook, BuiltInBookSize); }

  const char* GetName() override { return "Kairo"; }
  // Reseeded first, so that a position always gets the same answer.
  int ComputeFinalStatus(const CBoard& board, int status[P]) override {
    TerritoryPlayer.Seed(0);
    return TerritoryPlayer.ComputeFinalStatus(board, status);
  }

  CMCTree Tree;
  // Finish won endgames with the territory player's greedy move.
  bool TerritoryGreedy = false;
  CGOBook Book;
  CGOBookPlayer BookPlayer{&Book};
  CTerritoryPlayer TerritoryPlayer;
};

}  // namespace KR_NS

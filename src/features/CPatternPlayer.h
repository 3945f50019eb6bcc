// The pattern player: rates every move of a position by the product of the
// gammas of its features, and plays moves drawn in proportion to that
// strength. The search uses the strengths as priors of new nodes.
#pragma once

#include <memory>

#include "features/CFeatureSet.h"
#include "player/CGoPlayer.h"
#include "board/CRandom.h"

namespace KR_NS {

class CFormalTerritory;
struct CFeatureStorage;

class CPatternPlayer : public CGoPlayer {
 public:
  CPatternPlayer();
  ~CPatternPlayer() override;

  const char* GetName() override { return "Kairo Patterns"; }
  // Computes the strengths, draws moves until one is legal and plays it.
  int GenerateMove(CBoard& board) override;
  void Seed(int seed) override;

  // Fills Strengths and TotalStrength for the side to move of board. Every
  // empty point gets a strength, legal or not; the pass gets the gamma of
  // level 1 of "Pass". Trial plays record into the board's History beyond
  // its last move, so the board must be private to the calling thread.
  void GetMoveStrengths(const CBoard& board);
  // The formal territory of the board of the last GetMoveStrengths (Black
  // first, then White); valid while that board is unchanged.
  const CFormalTerritory& Territory() const;

  kairo::CRandom Random;
  const CFeatureSet* FeatureSet;
  float Strengths[P];   // per point index; [0] is the pass
  float TotalStrength;  // the sum of Strengths as GetMoveStrengths added it

 private:
  std::unique_ptr<CFeatureStorage> Storage;  // reused by every GetMoveStrengths
};

}  // namespace KR_NS

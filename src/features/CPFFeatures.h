// The move features of the standard set: distances to the previous moves and
// to the edge, captures, escapes, ladders, self-ataris, ko, eyes, formal
// territory, the geometric patterns and the 3x3 shape. Each reads its level
// from a feature context built once per position.
#pragma once

#include "board/CMiniPatterns.h"
#include "features/CPatternFeature.h"

namespace KR_NS {

// 1 for the pass, 2 for a pass after a pass; 0 for a stone move.
class CPFPass : public CPatternFeature {
 public:
  CPFPass() : CPatternFeature("Pass", 2) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Captures an enemy string in atari, graded by what the capture achieves.
class CPFCapture : public CPatternFeature {
 public:
  CPFCapture() : CPatternFeature("Capture", 7) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Line 1..4 counted from the nearest edge; 0 further in.
class CPFBorderDist : public CPatternFeature {
 public:
  CPFBorderDist() : CPatternFeature("BorderDist", 4) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Ring distance to the nearer of the last move and the previous own move.
class CPFMinDist : public CPatternFeature {
 public:
  CPFMinDist() : CPatternFeature("MinDist", 16) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Ring distance to the last move, less one.
class CPFPreviousDist : public CPatternFeature {
 public:
  CPFPreviousDist() : CPatternFeature("PreviousDist", 16) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Ring distance to the previous own move.
class CPFPPDist : public CPatternFeature {
 public:
  CPFPPDist() : CPatternFeature("PPDist", 16) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Fills an own eye that the opponent's diagonal stones do not falsify.
class CPFEye : public CPatternFeature {
 public:
  CPFEye() : CPatternFeature("Eye", 1) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// A ko shape: whose single stone in atari it touches, and how recent it is.
class CPFKo : public CPatternFeature {
 public:
  CPFKo() : CPatternFeature("Ko", 5) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Lies in the formal territory of either colour.
class CPFFormalTerritory : public CPatternFeature {
 public:
  CPFFormalTerritory() : CPatternFeature("FormalTerritory", 1) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Extends an own string in atari or with two liberties.
class CPFExtension : public CPatternFeature {
 public:
  CPFExtension() : CPatternFeature("Extension", 4) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Puts the own string into atari, graded by the dead shape it would leave.
class CPFSelfAtari : public CPatternFeature {
 public:
  CPFSelfAtari() : CPatternFeature("SelfAtari", 4) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Ataris an enemy two-liberty string, graded by the ladder reading.
class CPFShichoAtari : public CPatternFeature {
 public:
  CPFShichoAtari() : CPatternFeature("ShichoAtari", 10) {}
  int GetValue(const CFeatureContext& context, int move) const override;
};

// Distinct patterns of each size in the learned geometric tables: the
// largest index of table k, and the levels of Pattern(k).
constexpr int GeometricPatternSizes = 12;
constexpr int GeometricPatternLevels[GeometricPatternSizes] = {8887, 32763, 13889, 9691, 2979, 1901,
                                            1455, 1202, 1011, 916, 803, 693};

// Index of the geometric pattern of size PatternSize around the move.
class CPFGeometricPattern : public CPatternFeature {
 public:
  explicit CPFGeometricPattern(int size);
  int GetValue(const CFeatureContext& context, int move) const override;

  const int PatternSize;
};

// The canonical 3x3 shape around the move, as seen by the side to move.
class CLPFPattern : public CPatternFeature {
 public:
  CLPFPattern() : CPatternFeature("LPF-Pattern", kairo::ShapeCount) {}
  int GetValue(const CFeatureContext& context, int move) const override;

 private:
  // Ko moves have their own feature and take no shape level.
  CPFKo Ko;
};

}  // namespace KR_NS

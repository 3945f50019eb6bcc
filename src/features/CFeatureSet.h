// The standard feature set: which features rate a move, in which order, and
// where each feature's gammas start in the learned gamma table.
#pragma once

#include <vector>

#include "features/CPatternFeature.h"

namespace KR_NS {

class CFeatureSet {
 public:
  CFeatureSet() = default;
  CFeatureSet(const CFeatureSet&) = delete;
  CFeatureSet& operator=(const CFeatureSet&) = delete;

  // Appends feature (not owned) with Levels gammas of 1.0.
  void Add(const CPatternFeature* feature);

  // Gamma of level v (1..Levels) of feature i.
  float Gamma(int i, int v) const { return Gammas[FirstGamma[i] + v - 1]; }

  std::vector<const CPatternFeature*> Features;
  std::vector<int> FirstGamma;  // per feature, the index of its level-1 gamma
  std::vector<float> Gammas;    // one per (feature, level), feature by feature
};

// Gammas of the standard set: 78442, the layout of the learned gamma table.
constexpr int StandardGammaCount = 78442;

// The standard set, built at start-up with the learned gammas; read-only
// afterwards and shared by all threads.
const CFeatureSet& StandardFeatureSet();

}  // namespace KR_NS

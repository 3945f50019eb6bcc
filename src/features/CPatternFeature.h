// A move feature: one small measurement of a move in a position, absent or
// one of a fixed number of levels, each level with a learned gamma.
#pragma once

#include <string>

#include "board/Geometry.h"

namespace KR_NS {

class CFeatureContext;

class CPatternFeature {
 public:
  CPatternFeature(std::string name, int levels) : Levels(levels), Name(std::move(name)) {}
  CPatternFeature(const CPatternFeature&) = delete;
  CPatternFeature& operator=(const CPatternFeature&) = delete;

  // Level 1..Levels of the feature for move (a point, or 0 for the pass) in
  // the context's position, 0 when the move does not show the feature.
  virtual int GetValue(const CFeatureContext& context, int move) const = 0;
  virtual ~CPatternFeature() = default;

  const int Levels;
  const std::string Name;
};

}  // namespace KR_NS

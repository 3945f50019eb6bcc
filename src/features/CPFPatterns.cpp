// The shape features: geometric patterns of twelve sizes and the 3x3 shape.
#include <string>

#include "features/CFeatureContext.h"
#include "board/CMiniPatterns.h"
#include "features/CPFFeatures.h"

namespace KR_NS {

// CFeatureContext::Pattern reads entry p * RingCount + k, so a size beyond the last ring would
// return an entry of the next point.
static_assert(GeometricPatternSizes == RingCount, "one geometric pattern feature per ring");

CPFGeometricPattern::CPFGeometricPattern(int size)
    : CPatternFeature("Pattern(" + std::to_string(size) + ")", GeometricPatternLevels[size]),
      PatternSize(size) {}

int CPFGeometricPattern::GetValue(const CFeatureContext& context, int move) const {
  if (context.IsLadderAtari(move)) return 0;
  return context.Pattern(move, PatternSize);
}

int CLPFPattern::GetValue(const CFeatureContext& context, int move) const {
  if (!move || Ko.GetValue(context, move) || context.IsLadderAtari(move)) return 0;
  const int id = kairo::ShapeId[context.ViewCode(move)];
  // Ids start at 0 but level 0 means absent, hence the shift: id 0 becomes level 1, and a negative
  // id gives no level.
  return id >= 0 ? id + 1 : 0;
}

}  // namespace KR_NS

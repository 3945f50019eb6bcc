#include "features/CFeatureSet.h"

#include <memory>

#include "features/CPFFeatures.h"
#include "FatalError.h"
#include "patterns/PatternTables.h"

namespace KR_NS {

void CFeatureSet::Add(const CPatternFeature* feature) {
  Features.push_back(feature);
  FirstGamma.push_back(static_cast<int>(Gammas.size()));
  Gammas.insert(Gammas.end(), feature->Levels, 1.0f);
}

namespace {

static_assert(kairo::LearnedGammaCount > StandardGammaCount,
              "the learned table holds a gamma for every level of the standard set");

// The feature objects of the standard set and the set itself. The order of
// the Add calls is the layout of the learned gamma table: inserting,
// removing or reordering a feature, or changing a level count, shifts every
// later gamma.
struct StandardFeatures {
  CPFPass Pass;
  CPFCapture Capture;
  CPFBorderDist BorderDist;
  CPFMinDist MinDist;
  CPFPreviousDist PreviousDist;
  CPFPPDist PPDist;
  CPFEye Eye;
  CPFKo Ko;
  CPFFormalTerritory FormalTerritory;
  CPFExtension Extension;
  CPFSelfAtari SelfAtari;
  CPFShichoAtari ShichoAtari;
  std::unique_ptr<CPFGeometricPattern> Patterns[GeometricPatternSizes];
  CLPFPattern LocalPattern;
  CFeatureSet Set;

  StandardFeatures() {
    for (int k = 0; k < GeometricPatternSizes; ++k) Patterns[k].reset(new CPFGeometricPattern(k));
    Set.Add(&Pass);
    Set.Add(&Capture);
    Set.Add(&BorderDist);
    Set.Add(&MinDist);
    Set.Add(&PreviousDist);
    Set.Add(&PPDist);
    Set.Add(&Eye);
    Set.Add(&Ko);
    Set.Add(&FormalTerritory);
    Set.Add(&Extension);
    Set.Add(&SelfAtari);
    Set.Add(&ShichoAtari);
    for (int k = GeometricPatternSizes - 1; k >= 0; --k) Set.Add(Patterns[k].get());
    Set.Add(&LocalPattern);
    kairo::FatalIf(Set.Gammas.size() != StandardGammaCount,
                   "Set.Gammas.size() != StandardGammaCount", "src/features/CFeatureSet", __LINE__);
    const float* learned = kairo::LearnedGammas();
    Set.Gammas.assign(learned, learned + StandardGammaCount);
  }
};

const StandardFeatures& Standard() {
  static const StandardFeatures features;
  return features;
}

// Builds the set before main, so that no thread ever races to build it.
const StandardFeatures& BuiltAtStartUp = Standard();

}  // namespace

const CFeatureSet& StandardFeatureSet() { return Standard().Set; }

}  // namespace KR_NS

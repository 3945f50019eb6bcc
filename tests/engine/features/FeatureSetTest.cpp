// The standard feature set: its order, level counts and gamma layout, which
// are the data format of the learned gamma table.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "features/CFeatureSet.h"
#include "features/CPFFeatures.h"
#include "patterns/PatternTables.h"

namespace {

using namespace KR_NS;

TEST(FeatureSet, StandardLayout) {
  // Each FirstGamma is the previous one plus the previous Levels: 0 + 2 = 2, then 2 + 7 = 9.
  // Inserting, reordering or resizing a feature therefore shifts every row after it.
  struct Row {
    const char* Name;
    int FirstGamma;
    int Levels;
  } const rows[] = {
      {"Pass", 0, 2},           {"Capture", 2, 7},         {"BorderDist", 9, 4},
      {"MinDist", 13, 16},      {"PreviousDist", 29, 16},  {"PPDist", 45, 16},
      {"Eye", 61, 1},           {"Ko", 62, 5},             {"FormalTerritory", 67, 1},
      {"Extension", 68, 4},     {"SelfAtari", 72, 4},      {"ShichoAtari", 76, 10},
      {"Pattern(11)", 86, 693}, {"Pattern(10)", 779, 803}, {"Pattern(9)", 1582, 916},
      {"Pattern(8)", 2498, 1011}, {"Pattern(7)", 3509, 1202}, {"Pattern(6)", 4711, 1455},
      {"Pattern(5)", 6166, 1901}, {"Pattern(4)", 8067, 2979}, {"Pattern(3)", 11046, 9691},
      {"Pattern(2)", 20737, 13889}, {"Pattern(1)", 34626, 32763}, {"Pattern(0)", 67389, 8887},
      {"LPF-Pattern", 76276, 2166},
  };
  const CFeatureSet& set = StandardFeatureSet();
  // Stops the test on a size mismatch, since the loop indexes both vectors by row.
  ASSERT_EQ(set.Features.size(), std::size(rows));
  ASSERT_EQ(set.FirstGamma.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].Name);
    EXPECT_EQ(set.Features[i]->Name, rows[i].Name);
    EXPECT_EQ(set.FirstGamma[i], rows[i].FirstGamma);
    EXPECT_EQ(set.Features[i]->Levels, rows[i].Levels);
  }
  // The end of the last row: 76276 + 2166.
  EXPECT_EQ(set.Gammas.size(), 78442u);
  for (int k = 0; k < 12; ++k) {
    // Pattern sizes run downwards in the set, from size 11 at index 12 to size 0 at index 23. The
    // cast gives null for a feature of another type, hence the check before PatternSize is read.
    const auto* pattern = dynamic_cast<const CPFGeometricPattern*>(set.Features[23 - k]);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->PatternSize, k);
  }
}

// The set carries the learned table in place of its initial 1.0 gammas.
TEST(FeatureSet, GammasComeFromTheLearnedTable) {
  const CFeatureSet& set = StandardFeatureSet();
  const float* learned = kairo::LearnedGammas();
  // The learned table is flat and in the set's order, so one index serves both. ASSERT ends the
  // test at the first difference instead of reporting thousands.
  for (size_t i = 0; i < set.Gammas.size(); ++i) ASSERT_EQ(set.Gammas[i], learned[i]) << i;
  // Spot checks of the small features' learned values.
  EXPECT_EQ(set.Gamma(0, 1), 0.254269f);    // "Pass" 1
  EXPECT_EQ(set.Gamma(1, 1), 37.438f);      // "Capture" 1
  EXPECT_EQ(set.Gamma(7, 3), 0.000990281f); // "Ko" 3
  // Levels count from 1, so level 10 of the feature starting at 76 is gamma 85, the last one
  // before "Pattern(11)" at 86.
  EXPECT_EQ(set.Gamma(11, 10), 13.4525f);   // "ShichoAtari" 10
}

TEST(FeatureSet, AddAppendsOneGammaPerLevel) {
  CFeatureSet set;
  CPFEye eye;
  CPFKo ko;
  set.Add(&eye);
  set.Add(&ko);
  // The eye has one level, so the ko's gammas start at index 1.
  EXPECT_EQ(set.FirstGamma, (std::vector<int>{0, 1}));
  // One level for the eye and five for the ko give six gammas, each 1.0, which is neutral in a
  // product of gammas.
  EXPECT_EQ(set.Gammas, std::vector<float>(6, 1.0f));
}

}  // namespace

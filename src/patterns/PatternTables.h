// The learned data shared by the three size builds: the twelve geometric
// pattern tables, the two playout weight tables and the gamma table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "patterns/PatternWeightTable.h"

namespace kairo {

// Pattern sizes 0..11; a pattern of size k covers rings 0..k.
constexpr int PatternSizes = 12;

// Table k maps the pattern hash of size k to its pattern index (1..levels).
extern PatternWeightTable GeometricTables[PatternSizes];
// Float weights of the size-0 and size-1 patterns for the playout policy.
extern PatternWeightTable PlayoutTableA;
extern PatternWeightTable PlayoutTableB;

// Layout of each learned slot array: Mask (slots - 1) and MaxProbes.
struct PatternTableShape {
  uint32_t Mask;
  uint32_t MaxProbes;
};
constexpr PatternTableShape GeometricTableShapes[PatternSizes] = {
    {0x1ffff, 16}, {0x7ffff, 16}, {0x1ffff, 16}, {0x1ffff, 16}, {32767, 16}, {16383, 16},
    {16383, 16},   {16383, 16},   {8191, 16},    {8191, 16},    {8191, 16},  {8191, 16}};
constexpr PatternTableShape PlayoutTableAShape = {65535, 4};
constexpr PatternTableShape PlayoutTableBShape = {0x1ffff, 4};

// Points the fourteen tables at their learned slot arrays, used in place.
// Idempotent; called before an engine instance is made.
void AttachLearnedTables();

// One gamma per feature level of the standard feature set, in its order;
// the last entry is not used by the set.
constexpr size_t LearnedGammaCount = 78443;
const float* LearnedGammas();

// Byte sizes of the embedded blobs, for consistency checks.
size_t LearnedGammaBytes();
size_t GeometricTableBytes(int k);
size_t PlayoutTableABytes();
size_t PlayoutTableBBytes();

}  // namespace kairo

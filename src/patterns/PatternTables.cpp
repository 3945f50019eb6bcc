/*
 * Binds the embedded data blobs to the lookup tables the pattern code reads. Each table pairs a
 * blob with a shape from the header, and nothing is copied or converted, which is why the build
 * insists on a little-endian target. Until the attach function has run, the tables hold only their
 * own empty slots and every lookup misses.
 */
#include "patterns/PatternTables.h"

#include "LearnedData.h"

KR_DECLARE_BLOB(kairo_pattern_table_0)
KR_DECLARE_BLOB(kairo_pattern_table_1)
KR_DECLARE_BLOB(kairo_pattern_table_2)
KR_DECLARE_BLOB(kairo_pattern_table_3)
KR_DECLARE_BLOB(kairo_pattern_table_4)
KR_DECLARE_BLOB(kairo_pattern_table_5)
KR_DECLARE_BLOB(kairo_pattern_table_6)
KR_DECLARE_BLOB(kairo_pattern_table_7)
KR_DECLARE_BLOB(kairo_pattern_table_8)
KR_DECLARE_BLOB(kairo_pattern_table_9)
KR_DECLARE_BLOB(kairo_pattern_table_10)
KR_DECLARE_BLOB(kairo_pattern_table_11)
KR_DECLARE_BLOB(kairo_playout_table_a)
KR_DECLARE_BLOB(kairo_playout_table_b)
KR_DECLARE_BLOB(kairo_gammas)

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the learned tables are little-endian and are read in place"
#endif

namespace kairo {

PatternWeightTable GeometricTables[PatternSizes];
PatternWeightTable PlayoutTableA;
PatternWeightTable PlayoutTableB;

namespace {

// The order is the pattern size: entry k is attached to table k with shape k, so the three arrays
// must stay in step.
const Blob GeometricBlobs[PatternSizes] = {
    KR_BLOB(kairo_pattern_table_0), KR_BLOB(kairo_pattern_table_1),
    KR_BLOB(kairo_pattern_table_2), KR_BLOB(kairo_pattern_table_3),
    KR_BLOB(kairo_pattern_table_4), KR_BLOB(kairo_pattern_table_5),
    KR_BLOB(kairo_pattern_table_6), KR_BLOB(kairo_pattern_table_7),
    KR_BLOB(kairo_pattern_table_8), KR_BLOB(kairo_pattern_table_9),
    KR_BLOB(kairo_pattern_table_10), KR_BLOB(kairo_pattern_table_11)};

// The blobs are 16-byte aligned arrays of 8-byte slots.
const PatternSlot* Slots(const Blob& blob) {
  return reinterpret_cast<const PatternSlot*>(blob.Data);
}

// The shape must describe the blob: mask 0x1ffff means 131072 slots of 8 bytes, or 1048576 bytes.
void Attach(PatternWeightTable& table, const Blob& blob, const PatternTableShape& shape) {
  table.Attach(Slots(blob), shape.Mask, shape.MaxProbes);
}

}  // namespace

void AttachLearnedTables() {
  for (int k = 0; k < PatternSizes; ++k)
    Attach(GeometricTables[k], GeometricBlobs[k], GeometricTableShapes[k]);
  Attach(PlayoutTableA, KR_BLOB(kairo_playout_table_a), PlayoutTableAShape);
  Attach(PlayoutTableB, KR_BLOB(kairo_playout_table_b), PlayoutTableBShape);
}

// The floats are read in place, so the pointer stays valid for the whole run and must not be
// freed.
const float* LearnedGammas() { return reinterpret_cast<const float*>(kairo_gammas); }

// These sizes count bytes, not entries: 78443 gammas take 313772 bytes.
size_t LearnedGammaBytes() { return KR_BLOB(kairo_gammas).Size; }
size_t GeometricTableBytes(int k) { return GeometricBlobs[k].Size; }
size_t PlayoutTableABytes() { return KR_BLOB(kairo_playout_table_a).Size; }
size_t PlayoutTableBBytes() { return KR_BLOB(kairo_playout_table_b).Size; }

}  // namespace kairo

// The pattern section of the probe.
#include <iomanip>
#include <ostream>

#include "patterns/PatternHash.h"
#include "patterns/PatternTables.h"
#include "ProbeSections.h"

namespace KR_NS {

namespace {

// w has no starting value and is read only when the lookup reports a hit.
void PrintWeight(std::ostream& out, const char* name, const kairo::PatternWeightTable& table,
                 uint64_t hash) {
  float w;
  out << "  playout table " << name << ": ";
  if (table.LookupWeight(hash, w))
    out << w << "\n";
  else
    out << "absent\n";
}

}  // namespace

// Hashes all sizes at once, then prints a row for each; the two playout lookups at the end reuse
// the hashes of sizes 0 and 1.
void PrintPatterns(const CBoard& board, int p, std::ostream& out) {
  uint64_t hashes[RingCount];
  PatternHashes(board, p, hashes);
  out << "  size  ring points  pattern points  hash              geometric table\n";
  int covered = 0;
  for (int k = 0; k < RingCount; ++k) {
    const int ring = PatternRing(p, k).Size;
    // A pattern of size k takes in rings 0 to k, so its point count is the running sum of the ring
    // sizes.
    covered += ring;
    const int index = kairo::GeometricTables[k].LookupIndex(hashes[k]);
    // The base and the fill character stay set on the stream, unlike the width. Both are put back
    // after the hash, or the index would print in hex and the next row would be padded with zeros.
    out << std::setw(6) << k << std::setw(12) << ring << std::setw(16) << covered << "  "
        << std::hex << std::setw(16) << std::setfill('0') << hashes[k] << std::dec
        << std::setfill(' ') << "  ";
    // Index 0 means that the table does not hold the hash.
    if (index)
      out << "index " << index << "\n";
    else
      out << "absent\n";
  }
  int indices[RingCount];
  const int found = GeometricPatterns(board, p, indices);
  out << "  feature search: " << found << (found == 1 ? " size" : " sizes") << " found\n";
  PrintWeight(out, "A (size 0)", kairo::PlayoutTableA, hashes[0]);
  PrintWeight(out, "B (size 1)", kairo::PlayoutTableB, hashes[1]);
  out << "  playout pattern weight: " << PlayoutPatternWeight(board, p) << "\n";
}

}  // namespace KR_NS

// Harvests the geometric patterns of the moves played in game records and
// builds the twelve pattern tables from them: for every size the most
// frequent patterns up to symmetry, each stored once per distinct image.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "board/CBoard.h"
#include "patterns/CPatternRing.h"
#include "patterns/PatternTables.h"
#include "TrainSupport.h"

namespace KR_NS {

// Hashes of the pattern of size k around p as it looks under each of the
// eight symmetries of the board; images[0] is the pattern's own hash. The
// images of a pattern are the hashes of its symmetric copies, wherever on
// the board they stand, so the smallest of the eight names it up to symmetry.
void PatternImages(const CBoard& board, int p, int k, uint64_t images[8]);

// Per size: what the records held and what the table kept.
struct HarvestedSize {
  long Occurrences = 0;   // moves whose smaller patterns were all found
  long Seen = 0;          // distinct patterns among them, up to symmetry
  int Kept = 0;           // patterns in the table: min(Seen, levels)
  long LastKeptCount = 0; // occurrences of the least frequent kept pattern
  long Images = 0;        // distinct images of the kept patterns
  long Overflows = 0;     // images whose probe block was full (not stored)
  long Shadowed = 0;      // images whose low key half already sat in their block (not stored)
};

struct KeptPattern {
  uint64_t Canonical = 0;        // smallest image
  long Count = 0;                // occurrences in the records
  std::vector<uint64_t> Images;  // distinct images, ascending
};

class CPatternHarvest {
 public:
  // levels[k]: how many patterns table k keeps; shapes[k]: its slots and probes.
  CPatternHarvest(const int levels[RingCount], const kairo::PatternTableShape shapes[RingCount]);

  // Harvests size 0, builds its table, then size 1 among the moves whose
  // size-0 pattern the new table finds, and so on up to size 11.
  void Run(const kairo::train::Corpus& corpus, int threads, bool quiet, std::ostream& log);

  // Points tables[0..11] at the slots built (in place; they must outlive it).
  void AttachTo(kairo::PatternWeightTable tables[RingCount]) const;

  int Levels[RingCount];
  kairo::PatternTableShape Shapes[RingCount];
  std::vector<kairo::PatternSlot> Slots[RingCount];
  std::vector<KeptPattern> Kept[RingCount];      // pattern index i + 1 is Kept[k][i]
  std::vector<uint64_t> Unstored[RingCount];     // images that found no slot
  HarvestedSize Sizes[RingCount];
  long GamesOfOtherSizes = 0;
  long GamesCutShort = 0;  // games with an illegal move: harvested up to it

 private:
  void HarvestSize(int k, const kairo::train::Corpus& corpus, int threads, bool quiet);
  void CollectImages(int k, const std::vector<std::pair<uint32_t, uint32_t>>& firstSeen,
                     const kairo::train::Corpus& corpus, int threads, bool quiet);
  void Insert(int k);

  kairo::PatternWeightTable Tables[RingCount];
};

}  // namespace KR_NS

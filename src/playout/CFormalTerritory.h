// Formal territory: blocks that stay alive even if their owner always passes
// (Benson's unconditional life, with a strict vitality test) and the areas
// around them in which the opponent cannot live.
#pragma once

#include <cstdint>
#include <vector>

#include "board/CBoard.h"

namespace KR_NS {

class CFormalTerritory {
 public:
  // Analyses board, which must outlive the object and is only read.
  explicit CFormalTerritory(const CBoard& board);
  // An analyser for Attach to point at a board later.
  CFormalTerritory();
  CFormalTerritory(const CFormalTerritory&) = delete;
  CFormalTerritory& operator=(const CFormalTerritory&) = delete;

  // Points the analyser at another board and forgets the last results,
  // keeping its buffers.
  void Attach(const CBoard& board);
  // Marks the unconditionally alive stones of colour v and counts them.
  void FindSafeBlocks(int v);
  // Adds the areas that the safe stones of v enclose and in which the
  // opponent cannot live; nothing when v has no safe stones.
  void ExtendTerritory(int v);
  // The standard order: black first, so that the white run sees its result.
  void Run();

  const CBoard* Board;
  int Territory[P];   // 0 unsettled, else the colour that owns the point
  int SafeStones[2];  // unconditionally alive stones per colour (index colour - 1)

 private:
  void FloodBlock(int p, int v, int id);
  void FloodRegion(int p, int v, int id);
  void FillTerritory(int q, int v);
  void FloodSmallRegion(int p);
  void TryToLive(int p, int v);

  History TrialHistory;
  CBoard Trial;  // safe stones of v as black, with white trying to live

  int BlockId[P];
  int Blocks;
  int RegionId[P];
  int Regions;
  int BlockTouches[A];  // per block: points of the region being scanned that touch it
  int RegionSize[A];
  int RegionInterior[A];  // points that touch no block of v
  // Blocks by regions: 0 not adjacent, 1 adjacent, 2 vital (the block
  // touches every point of the region).
  std::vector<uint8_t> Adjacency;
  int Generation;
  int tGeneration[P];
  int RegionEmpties;
  int tRegionEmpty[A];
};

}  // namespace KR_NS

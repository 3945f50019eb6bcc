#include "playout/CFormalTerritory.h"

#include <algorithm>
#include <cstdlib>

namespace KR_NS {

CFormalTerritory::CFormalTerritory(const CBoard& board) : CFormalTerritory() { Board = &board; }

CFormalTerritory::CFormalTerritory()
    : Board(nullptr),
      Territory{},
      SafeStones{},
      Adjacency(static_cast<size_t>(A) * A),
      Generation(0),
      tGeneration{} {
  Trial.AttachHistory(&TrialHistory);
}

void CFormalTerritory::Attach(const CBoard& board) {
  Board = &board;
  std::fill(Territory, Territory + P, 0);
  SafeStones[0] = SafeStones[1] = 0;
}

void CFormalTerritory::Run() {
  FindSafeBlocks(BLACK);
  ExtendTerritory(BLACK);
  FindSafeBlocks(WHITE);
  ExtendTerritory(WHITE);
}

void CFormalTerritory::FloodBlock(int p, int v, int id) {
  BlockId[p] = id;
  for (int d = 3; d >= 0; --d) {
    int q = p + Dir4[d];
    if (Board->tBoard[q] == v && BlockId[q] < 0) FloodBlock(q, v, id);
  }
}

void CFormalTerritory::FloodRegion(int p, int v, int id) {
  const int* b = Board->tBoard;
  RegionId[p] = id;
  ++RegionSize[id];
  // Each block counts this point once, however many of its stones touch it.
  ++Generation;
  bool touchesBlock = false;
  for (int d = 3; d >= 0; --d) {
    int q = p + Dir4[d];
    if (b[q] != v) continue;
    int block = BlockId[q];
    touchesBlock = true;
    if (tGeneration[block] == Generation) continue;
    tGeneration[block] = Generation;
    ++BlockTouches[block];
    Adjacency[block * A + id] = 1;
  }
  if (!touchesBlock) ++RegionInterior[id];
  for (int d = 3; d >= 0; --d) {
    int q = p + Dir4[d];
    if (b[q] != v && b[q] != OFFBOARD && RegionId[q] < 0) FloodRegion(q, v, id);
  }
}

void CFormalTerritory::FindSafeBlocks(int v) {
  const int* b = Board->tBoard;
  std::fill(BlockId, BlockId + P, -1);
  std::fill(RegionId, RegionId + P, -1);
  Blocks = 0;
  for (int p = P - 1; p >= 0; --p)
    if (b[p] == v && BlockId[p] < 0) FloodBlock(p, v, Blocks++);
  if (Blocks == 0) return;

  std::fill(Adjacency.begin(), Adjacency.begin() + Blocks * A, 0);
  std::fill(BlockTouches, BlockTouches + Blocks, 0);
  Regions = 0;
  for (int p = P - 1; p >= 0; --p) {
    if (b[p] == v || b[p] == OFFBOARD || RegionId[p] >= 0) continue;
    int id = Regions++;
    RegionSize[id] = RegionInterior[id] = 0;
    FloodRegion(p, v, id);
    for (int block = 0; block < Blocks; ++block) {
      if (BlockTouches[block] == RegionSize[id]) Adjacency[block * A + id] = 2;
      BlockTouches[block] = 0;
    }
  }

  // A block needs two vital regions that are still healthy; a region that
  // touches a lost block is no longer healthy for anyone.
  bool dead[A];
  bool removed[A];
  for (int r = 0; r < Regions; ++r) dead[r] = RegionInterior[r] != 0;
  std::fill(removed, removed + Blocks, false);
  for (;;) {
    bool changed = false;
    for (int block = 0; block < Blocks; ++block) {
      if (removed[block]) continue;
      int vital = 0;
      for (int r = 0; r < Regions; ++r)
        if (Adjacency[block * A + r] == 2 && !dead[r]) ++vital;
      if (vital < 2) removed[block] = changed = true;
    }
    if (!changed) break;
    changed = false;
    for (int r = 0; r < Regions; ++r) {
      if (dead[r]) continue;
      for (int block = 0; block < Blocks; ++block) {
        if (removed[block] && Adjacency[block * A + r] != 0) {
          dead[r] = changed = true;
          break;
        }
      }
    }
    if (!changed) break;
  }

  for (int p = P - 1; p >= 0; --p) {
    if (b[p] == v && !removed[BlockId[p]]) {
      Territory[p] = v;
      ++SafeStones[v - 1];
    }
  }
}

void CFormalTerritory::FillTerritory(int q, int v) {
  if (Territory[q] != 0 || Trial.tBoard[q] == OFFBOARD) return;
  Territory[q] = v;
  for (int d = 3; d >= 0; --d) FillTerritory(q + Dir4[d], v);
}

// White plays p and, while black passes, keeps extending its string as long
// as that has a single liberty. When a play is illegal white cannot live
// there, and the area is filled for v.
void CFormalTerritory::TryToLive(int p, int v) {
  if (!Trial.Play(p, 0)) {
    FillTerritory(p, v);
    return;
  }
  for (int q = p;;) {
    Trial.Play(PASS, 0);
    if (Trial.tBoard[q] == EMPTY) {
      FillTerritory(q, v);
      return;
    }
    int s = Trial.tString[q];
    if (Trial.tLibs[s] > 1) return;
    q = Trial.tAtariLib[s];
    if (!Trial.Play(q, 0)) {
      FillTerritory(q, v);
      return;
    }
  }
}

void CFormalTerritory::FloodSmallRegion(int p) {
  tGeneration[p] = Generation;
  if (Trial.tBoard[p] == EMPTY) tRegionEmpty[RegionEmpties++] = p;
  for (int d = 3; d >= 0; --d) {
    int q = p + Dir4[d];
    int c = Trial.tBoard[q];
    if (c != BLACK && c != OFFBOARD && tGeneration[q] != Generation) FloodSmallRegion(q);
  }
}

void CFormalTerritory::ExtendTerritory(int v) {
  if (SafeStones[v - 1] == 0) return;

  // The safe stones of v stand as black stones on the trial board, white to move.
  Trial.Clear();
  for (int p = P - 1; p >= 0; --p) {
    if (Territory[p] == v && Board->tBoard[p] == v) {
      Trial.Play(p, 0);
      Trial.Play(PASS, 0);
    }
  }
  Trial.Play(PASS, 0);

  const int* t = Trial.tBoard;
  for (int p = P - 1; p >= 0; --p) {
    if (t[p] != EMPTY) continue;
    if (t[p + 1] == BLACK || t[p - 1] == BLACK || t[p + S] == BLACK || t[p - S] == BLACK)
      TryToLive(p, v);
  }

  // Whatever white has left itself, at most one eye fits into what is
  // still empty of each area: fewer than two points, or two adjacent ones.
  ++Generation;
  for (int p = P - 1; p >= 0; --p) {
    if (Territory[p] == v || t[p] == BLACK || t[p] == OFFBOARD || tGeneration[p] == Generation)
      continue;
    RegionEmpties = 0;
    FloodSmallRegion(p);
    int gap = RegionEmpties == 2 ? std::abs(tRegionEmpty[0] - tRegionEmpty[1]) : 0;
    if (RegionEmpties < 2 || gap == 1 || gap == S) FillTerritory(p, v);
  }
}

}  // namespace KR_NS

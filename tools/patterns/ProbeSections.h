// The sections of the pattern probe, compiled once per size build. Each
// section prints what it knows about one point of a position; add a new one
// in a file of its own and list it in Sections (PatternProbe.cpp).
#pragma once

#include <iosfwd>

#include "board/CBoard.h"

namespace KR_NS {

struct ProbeSection {
  const char* Name;
  void (*Print)(const CBoard& board, int p, std::ostream& out);
};

// Pattern hashes of all sizes with their geometric and playout lookups.
void PrintPatterns(const CBoard& board, int p, std::ostream& out);
// The tactical annotations of the position and the readers' answers at p.
void PrintTactics(const CBoard& board, int p, std::ostream& out);

}  // namespace KR_NS

/*
 * Neutral defaults for players that override only some calls.
 */
#include "player/CGoPlayer.h"

namespace KR_NS {

int CGoPlayer::Think(CBoard& board, const TimeControl&, const tsit&, bool,
                     const std::atomic<bool>*) {
  // Dispatches virtually, so a derived player's GenerateMove runs.
  return GenerateMove(board);
}

int CGoPlayer::GenerateMove(CBoard&) { return PASS; }

void CGoPlayer::Seed(int) {}

// Leaves the array unwritten.
int CGoPlayer::ComputeFinalStatus(const CBoard&, int[P]) { return 0; }

}  // namespace KR_NS
